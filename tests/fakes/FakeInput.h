#pragma once

#include "Platform/GlobalInput.h"

// Desktop input set by the test, installed as the shared one while it lives. `send` moves the
// pointer first, then announces the event.
class FakeInput final : public GlobalInput {
public:
    FakeInput() { GlobalInput::install(this); }
    ~FakeInput() override { GlobalInput::install(nullptr); }

    QPointF pointer() const override { return at; }
    Qt::MouseButtons buttons() const override { return pressed; }
    int dragCount() const override { return count; }
    QStringList dragTypes() const override { return types; }
    QList<QUrl> dragUrls() const override { return urls; }
    quint32 dragTime() const override { return time; }
    DragList dragList() const override { return list; }

    void send(PointerEvent event, QPointF point)
    {
        at = point;
        if (event == PointerEvent::leftDown)
            pressed |= Qt::LeftButton;
        if (event == PointerEvent::leftUp)
            pressed &= ~Qt::MouseButtons(Qt::LeftButton);
        Q_EMIT pointerEvent(event);
    }
    // A new drag of `offered` begins with the button down at `point`; `listed` is what its
    // URL list reads as.
    void startDrag(QPointF point, QStringList offered, QList<QUrl> listed = {})
    {
        at = point;
        pressed |= Qt::LeftButton;
        ++count;
        types = std::move(offered);
        urls = std::move(listed);
    }

    QPointF at{500, 500};
    Qt::MouseButtons pressed;
    int count = 0;
    QStringList types;
    QList<QUrl> urls;
    quint32 time = 0;
    DragList list = DragList::whole;
};
