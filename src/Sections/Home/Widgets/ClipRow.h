#pragma once

#include "Kit/PressedLook.h"
#include "Services/Clipboard.h"

#include <QAbstractButton>

#include <functional>

// One row of the clips widget: an icon by payload and the item's words on a capsule; while
// `copied`, a green check and "Copied".
class ClipRow final : public QAbstractButton {
    Q_OBJECT
public:
    ClipRow(const Clipboard::Item& item, bool copied, std::function<void()> action, QWidget* parent = nullptr);

    const Clipboard::Item& item() const { return item_; }
    bool copied() const { return copied_; }
    // The trimmed text, else the first file's name, else "Image".
    static QString words(const Clipboard::Item& item);
    static QString symbol(const Clipboard::Item& item, bool copied);

    QSize sizeHint() const override { return QSize(160, 27); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    Clipboard::Item item_;
    bool copied_;
    bool hover_ = false;
    PressedLook dip_{this};
};
