/*
 * Wraps content in a top-level window without margins and keeps the window's mask in step with its
 * size. setOutline(), a resize and a change of the window system each lead to applyMask(), which
 * cuts the window to the outline only when nothing composites it.
 */
#include "Island/FloatPanel.h"

#include "Platform/WindowSystem.h"

#include <QVBoxLayout>

FloatPanel::FloatPanel(bool activates)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating, !activates);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&WindowSystem::shared(), &WindowSystem::changed, this, &FloatPanel::applyMask);
}

void FloatPanel::setOutline(std::function<QPainterPath(QSizeF)> outline)
{
    outline_ = std::move(outline);
    applyMask();
}

void FloatPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyMask();
}

void FloatPanel::applyMask()
{
    if (!outline_ || WindowSystem::shared().compositing())
        clearMask();
    else
        setMask(QRegion(outline_(QSizeF(size())).toFillPolygon().toPolygon()));
}

void FloatPanel::setContent(QWidget* view) { layout()->addWidget(view); }

void FloatPanel::present()
{
    // Read before show() changes it: only a panel that was hidden is put on all desktops again.
    const bool first = !isVisible();
    show();
    if (first)
        WindowSystem::shared().showOnAllDesktops(this);
    raise();
}
