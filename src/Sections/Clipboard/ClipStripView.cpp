/*
 * Draws the strip's content and keeps its cards in step with the history. Typing in the search
 * field or a change of the clipboard runs refresh(), which replaces all the cards with new ones
 * for the matching items, places them and repaints. A card's click goes to picked(), which copies
 * the item and, if the setting says so, calls the hide callback received at construction. The view
 * itself paints the search capsule beneath the text field, so layOut() and paintEvent() work out
 * the same rectangle.
 */
#include "Sections/Clipboard/ClipStripView.h"

#include "Kit/Scroll.h"
#include "Kit/Symbols.h"
#include "Model/AppLanguage.h"
#include "Model/Config.h"
#include "Model/Font.h"
#include "Sections/Clipboard/ClipButton.h"
#include "Sections/Clipboard/SearchField.h"
#include "Sections/Clipboard/StripCard.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double padding = 16;
constexpr double headerHeight = 28;

QColor white(double opacity) { return QColor::fromRgbF(1, 1, 1, float(opacity)); }

class CloseButton final : public ClipButton {
public:
    explicit CloseButton(QWidget* parent) : ClipButton(12, parent) { resize(24, 24); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame(rect());
        dip().apply(painter, frame);
        painter.setPen(Qt::NoPen);
        painter.setBrush(white(0.12));
        painter.drawEllipse(frame);
        const double side = Symbols::side(9);
        Symbols::paint(painter, QStringLiteral("xmark"), QRectF(frame.center() - QPointF(side / 2, side / 2), QSizeF(side, side)),
            white(0.75), {QFont::Black});
    }
};

} // namespace

// The scroll is built from the row, so the row must stay declared before it in the class.
ClipStripView::ClipStripView(double width, Clipboard& clipboard, Config& config, std::function<void()> hide,
    QWidget* parent)
    : QWidget(parent), clipboard_(clipboard), config_(config), hide_(std::move(hide)), search_(SearchField::make(12.5, this)),
      close_(new CloseButton(this)), row_(new QWidget), scroll_(new Scroll(Qt::Horizontal, row_, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    resize(int(width), int(fullHeight));
    connect(search_, &QLineEdit::textChanged, this, &ClipStripView::refresh);
    static_cast<ClipButton*>(close_)->setAction([this] { hide_(); });
    connect(&clipboard_, &Clipboard::changed, this, &ClipStripView::refresh);
    // Fills the row for the first time, since neither signal has fired yet.
    refresh();
}

QList<StripCard*> ClipStripView::cards() const { return cards_; }

QList<Clipboard::Item> ClipStripView::items() const
{
    QList<Clipboard::Item> kept;
    for (const Clipboard::Item& item : clipboard_.items())
        if (Clipboard::matches(item, search_->text()))
            kept.append(item);
    return kept;
}

// The item belongs to the clicked card's action. Copying can lead to refresh(), which discards
// that card while this call is still running, hence the delayed deletion there.
void ClipStripView::picked(const Clipboard::Item& item)
{
    clipboard_.copy(item);
    if (config_.clipStripHides())
        hide_();
}

void ClipStripView::refresh()
{
    // A card's own click can lead here: it goes once its click has returned.
    for (StripCard* card : std::as_const(cards_)) {
        card->hide();
        card->deleteLater();
    }
    // The old cards still exist until the event loop deletes them, but layOut() no longer sees
    // them.
    cards_.clear();
    for (const Clipboard::Item& item : items()) {
        auto* card = new StripCard(item, row_);
        // The item is captured by value because the list it comes from is gone after the loop.
        card->setAction([this, item] { picked(item); });
        // A child added to a parent that is already visible stays hidden until it is shown.
        card->show();
        cards_.append(card);
    }
    scroll_->setVisible(!cards_.isEmpty());
    layOut();
    update();
}

void ClipStripView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    search_->setFocus();
}

void ClipStripView::resizeEvent(QResizeEvent*) { layOut(); }

// At a width of 1180 the close button lands at (1140, 18), the search capsule starts at 912, and
// the cards get the 144 points of height from 54 down.
void ClipStripView::layOut()
{
    const double right = width() - padding;
    close_->move(int(right - 24), int(padding + (headerHeight - 24) / 2));
    const QRectF field(close_->x() - 8 - 220, padding, 220, headerHeight);
    // The text starts after the painted magnifying glass: 10 before it, its side, then 6. The
    // right end keeps 10 free.
    search_->setGeometry(field.adjusted(10 + Symbols::side(11) + 6, 0, -10, 0).toRect());
    const int top = int(padding + headerHeight + 10);
    scroll_->setGeometry(int(padding), top, int(width() - 2 * padding), int(height() - padding - top));
    // The gap between two cards is 10; their widgets keep a margin for the hover growth.
    int x = 2 - StripCard::margin;
    for (StripCard* card : std::as_const(cards_)) {
        card->move(x, (scroll_->height() - card->height()) / 2);
        x += StripCard::card.width() + 10;
    }
    // Takes off the gap after the last card and leaves 2 points beyond its visible edge, as before
    // the first. Without cards the sum is -6, so it is held at 0.
    row_->setMinimumSize(std::max(0, x - 10 + 2 + StripCard::margin), scroll_->height());
}

// ClipStrip also gives this shape to the panel as its outline, so the painted body and the panel
// agree.
QPainterPath ClipStripView::outline(QSizeF size)
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(QPointF(), size), 26, 26);
    return shape;
}

void ClipStripView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0.06f, 0.06f, 0.06f, 0.97f));
    painter.drawPath(outline(frame.size()));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(white(0.14), 1));
    // Moved in by half the pen's width so that the whole line falls inside the body; the radius
    // shrinks by the same half, from 26 to 25.5.
    painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 25.5, 25.5);

    const double mid = padding + headerHeight / 2;
    const double symbol = Symbols::side(12);
    Symbols::paint(painter, QStringLiteral("doc.on.clipboard.fill"), QRectF(padding, mid - symbol / 2, symbol, symbol),
        Qt::white, {QFont::DemiBold});
    const QFont titleFont = Font::inter(13.5, QFont::Bold);
    painter.setFont(titleFont);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(padding + symbol + 8, padding, 300, headerHeight), Qt::AlignLeft | Qt::AlignVCenter,
        L("Clipboard", "Буфер обмена"));

    // Must stay equal to the field in layOut(), or the text would leave its capsule.
    const QRectF field(close_->x() - 8 - 220, padding, 220, headerHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(white(0.1));
    painter.drawRoundedRect(field, headerHeight / 2, headerHeight / 2);
    const double glass = Symbols::side(11);
    Symbols::paint(painter, QStringLiteral("magnifyingglass"), QRectF(field.left() + 10, mid - glass / 2, glass, glass),
        white(0.5), {QFont::Medium});

    // Tests the cards, not the history, so a search without matches also shows the message.
    if (!cards_.isEmpty())
        return;
    const double top = padding + headerHeight + 10;
    painter.setFont(Font::inter(12.5, QFont::Medium));
    painter.setPen(white(0.4));
    painter.drawText(QRectF(padding, top, width() - 2 * padding, height() - padding - top), Qt::AlignCenter,
        L("Nothing here yet", "Здесь пока пусто"));
}
