#pragma once

#include "Sections/Clipboard/ClipButton.h"
#include "Sections/Clipboard/ClipText.h"
#include "Services/Clipboard.h"

// One card of the clipboard strip, 168 × 130: a band in the kind's tint with its symbol (and
// "Copy" while the pointer is over it) above the picture or the text.
class StripCard final : public ClipButton {
    Q_OBJECT
public:
    StripCard(const Clipboard::Item& item, QWidget* parent = nullptr);

    const Clipboard::Item& item() const { return item_; }
    // The card's own size; the widget keeps a margin around it for the hover growth.
    static const QSize card;
    static constexpr int margin = 4;
    QSize sizeHint() const override { return card + QSize(2 * margin, 2 * margin); }

    // The band's colour and symbol for an item.
    static QColor tint(const Clipboard::Item& item);
    static QString symbol(Clipboard::Kind kind);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Clipboard::Item item_;
    ClipText text_;
};
