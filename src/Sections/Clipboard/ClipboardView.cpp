/*
 * Shows the history as a low row of cards or as a taller list with search, kind chips and Clear.
 * Changes of history, query, filter or mode meet in refresh(), which works out the items to show,
 * keeps or makes a view for each, places them through layOut() and starts the transitions. It
 * animates when a transaction is open around it, as setFilter() and switchMode() arrange. The ids
 * in order_ give the placing its order and tell the painting when to draw the empty state. Only
 * the current mode has item views; the other mode's are discarded.
 */
#include "Sections/Clipboard/ClipboardView.h"

#include "Island/NotchState.h"
#include "Kit/Scroll.h"
#include "Kit/Sign.h"
#include "Model/AppLanguage.h"
#include "Model/Config.h"
#include "Model/Font.h"
#include "Motion/Motion.h"
#include "Motion/Transaction.h"
#include "Motion/TransitionLayer.h"
#include "Platform/Clock.h"
#include "Sections/Clipboard/ClipButton.h"
#include "Sections/Clipboard/ClipCard.h"
#include "Sections/Clipboard/ClipLine.h"
#include "Sections/Clipboard/KindChip.h"
#include "Sections/Clipboard/ModeButton.h"
#include "Sections/Clipboard/SearchField.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QLineEdit>
#include <QPainter>

#include <cmath>
#include <functional>

namespace {

constexpr double cardsHeight = 118;
constexpr double listHeight = 252;
constexpr double headerHeight = 28;
constexpr double rowHeight = 104;

QColor white(double opacity) { return QColor::fromRgbF(1, 1, 1, float(opacity)); }

// Trash sign and "Clear" on a faint capsule.
class ClearButton final : public ClipButton {
public:
    explicit ClearButton(QWidget* parent) : ClipButton(11, parent)
    {
        // The text is set before the resize because sizeHint() measures it.
        setText(L("Clear", "Очистить"));
        setToolTip(L("Clear the whole history", "Удалить всю историю буфера"));
        resize(sizeHint());
    }
    QSize sizeHint() const override
    {
        // Margin 9, sign 12, gap 5, text, margin 9. The first three make the 26 at which
        // paintEvent() starts the text, and rounding up keeps its last letter whole.
        return QSize(int(std::ceil(9 + 12 + 5 + QFontMetricsF(font()).horizontalAdvance(text()) + 9)), 22);
    }

protected:
    // Hides the widget's own font(), so measuring and painting use the same one.
    QFont font() const { return Font::inter(10.5, QFont::DemiBold); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame(rect());
        dip().apply(painter, frame);
        painter.setPen(Qt::NoPen);
        painter.setBrush(white(0.08));
        painter.drawRoundedRect(frame, frame.height() / 2, frame.height() / 2);
        Sign::paint(painter, Glyph::trash, 12, QRectF(9, (height() - 12) / 2.0, 12, 12), white(0.75));
        painter.setFont(font());
        painter.setPen(white(0.75));
        painter.drawText(QRectF(26, 0, width() - 26, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};

// One of the section's two layouts: a transparent area that paints what lies under its
// controls (the search field's capsule, the empty state).
class Layout final : public QWidget {
public:
    // The callback runs at each paint and reads its owner's state at that moment, so whoever
    // changes that state must call update() on the layout.
    Layout(std::function<void(QPainter&)> paint, QWidget* parent) : QWidget(parent), paint_(std::move(paint))
    {
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paint_(painter);
    }

private:
    std::function<void(QPainter&)> paint_;
};

// The part of a scroll's content that shows, in the content's coordinates: only views there
// are worth a picture when they come or go.
QRect seen(const QWidget* content)
{
    // A scrolled content has a negative position: at (-300, 0) in a 400 × 104 parent it gives
    // (300, 0, 400, 104). Without a parent, the whole content counts as showing.
    return QRect(-content->pos(), content->parentWidget() ? content->parentWidget()->size() : content->size());
}

// A view's own click (its remove control) can lead here: it goes once the click has returned.
// Inside an animation its picture leaves by `out` along the animation's curve, if it shows.
template <typename View>
void discard(QHash<QUuid, View*>& views, const std::optional<Transition::Move>& out = std::nullopt)
{
    for (View* view : std::as_const(views)) {
        // A view in sight is handed over with its move and gets neither hide() nor deleteLater()
        // here. One scrolled out of sight takes the plain way even during an animation.
        if (out && seen(view->parentWidget()).intersects(view->geometry())) {
            TransitionLayer::dismiss(view, *out);
        } else {
            view->hide();
            view->deleteLater();
        }
    }
    // Forgets the views while they wait for deletion, so that a later refresh can't reuse them.
    views.clear();
}

// Keeps a view per shown item, making the missing ones; returns those it made.
template <typename View>
QList<View*> arrange(const QList<Clipboard::Item>& shown, QHash<QUuid, View*>& views, QWidget* holder,
    Clipboard& clipboard, const std::optional<Transition::Move>& out)
{
    QHash<QUuid, View*> kept;
    QList<View*> made;
    for (const Clipboard::Item& item : shown) {
        // Taking the view out leaves in the old map just those whose items no longer show. With
        // views for A, B and C and the items B and D, B is kept, D is made, and A and C are
        // discarded. Ids must be unique, as the map holds one view for each.
        View* view = views.take(item.id);
        if (view) {
            // An item can change under the same id, so a kept view gets it again.
            view->setItem(item);
        } else {
            view = new View(clipboard, item, holder);
            made.append(view);
        }
        view->show();
        kept.insert(item.id, view);
    }
    discard(views, out);
    views = kept;
    return made;
}

// How a card and a row come and go: a card fades while growing from 0.7 about its centre, a
// row only fades.
constexpr BlurFade cardLook{0, 0, 0.7, {0.5, 0.5}};
constexpr BlurFade lineLook{0, 0, 1};

// The scroll area's content fades out over its last stretch along `axis`: from `opaque` of
// its length to clear at the end.
void fadeEnd(QWidget* scroll, Qt::Orientation axis, double opaque)
{
    auto* effect = new QGraphicsOpacityEffect(scroll);
    QLinearGradient fade(0, 0, axis == Qt::Horizontal ? 1 : 0, axis == Qt::Vertical ? 1 : 0);
    // The gradient runs from 0 to 1 across the widget's bounds, so the fade follows every resize.
    // At 0.95 a scroll 400 wide fades over its last 20 points.
    fade.setCoordinateMode(QGradient::ObjectBoundingMode);
    fade.setColorAt(0, Qt::black);
    fade.setColorAt(opaque, Qt::black);
    fade.setColorAt(1, Qt::transparent);
    effect->setOpacityMask(fade);
    // The effect dims everything to 0.7 unless told otherwise; only the mask fades.
    effect->setOpacity(1);
    // The widget takes ownership of the effect.
    scroll->setGraphicsEffect(effect);
}

} // namespace

// The layouts get their callbacks before the rest of the object is built. This works because the
// callbacks run when a layout is painted, not during construction.
ClipboardView::ClipboardView(NotchState& state, Clipboard& clipboard, Config& config, QWidget* parent)
    : QWidget(parent), state_(state), clipboard_(clipboard), config_(config),
      cardsLayout_(new Layout([this](QPainter& painter) { paintCards(painter); }, this)),
      listLayout_(new Layout([this](QPainter& painter) { paintList(painter); }, this)),
      search_(SearchField::make(11.5, listLayout_)), clear_(new ClearButton(listLayout_)),
      mode_(new ModeButton(false, 0, [this] { switchMode(); }, this)), cardRow_(new QWidget), lineColumn_(new QWidget),
      cardScroll_(new Scroll(Qt::Horizontal, cardRow_, cardsLayout_)),
      lineScroll_(new Scroll(Qt::Vertical, lineColumn_, listLayout_))
{
    setAttribute(Qt::WA_TranslucentBackground);
    connect(search_, &QLineEdit::textChanged, this, &ClipboardView::setQuery);
    // The field's look follows its focus.
    search_->installEventFilter(this);

    // "All" must stay first and the kinds must follow in the order of kinds(): refresh() finds a
    // chip's kind by its index less one.
    auto* all = new KindChip(L("All", "Все"), listLayout_);
    all->setAction([this] { setFilter(std::nullopt); });
    chips_.append(all);
    for (Clipboard::Kind kind : Clipboard::kinds()) {
        auto* chip = new KindChip(Clipboard::title(kind), listLayout_);
        chip->setAction([this, kind] { setFilter(kind); });
        chips_.append(chip);
    }
    static_cast<ClipButton*>(clear_)->setAction([this] { clipboard_.clear(); });

    fadeEnd(cardScroll_, Qt::Horizontal, 0.95);
    fadeEnd(lineScroll_, Qt::Vertical, 0.93);
    // Set before the first refresh() so that the button's first placing reaches it. The aligned
    // rectangle is the smallest whole one around the frame, so a fractional frame on the way
    // doesn't crop the button.
    modeFrame_.onChange([this] { mode_->setGeometry(modeFrame_.value().toAlignedRect()); });
    // The mode button belongs to neither layout: it travels between them.
    mode_->raise();
    cardsLayout_->setVisible(!listMode());
    listLayout_->setVisible(listMode());
    // Matches the mode now shown, so the refresh() below doesn't take the start for a switch.
    list_ = listMode();

    connect(&clipboard_, &Clipboard::changed, this, &ClipboardView::refresh);
    // The mode switches from here whoever changed the setting, the mode button included.
    connect(&config_, &Config::changed, this, [this](Config::Key key) {
        if (key == Config::Key::clipCompact)
            refresh();
    });
    refresh();
}

QAbstractButton* ClipboardView::clearButton() const { return clear_; }

bool ClipboardView::listMode() const { return config_.clipCompact(); }

QSize ClipboardView::sizeHint() const
{
    return QSize(int(state_.paneWidth()), int(listMode() ? listHeight : cardsHeight));
}

void ClipboardView::setQuery(const QString& query)
{
    if (query == query_)
        return;
    // Stored before the field is set: setText() signals back into this method, which then finds
    // the query unchanged and returns, so there is one refresh. When the change came from typing,
    // the texts are already equal and the field is left alone.
    query_ = query;
    if (search_->text() != query)
        search_->setText(query);
    refresh();
}

void ClipboardView::setFilter(std::optional<Clipboard::Kind> kind)
{
    // refresh() must run inside the block, since it asks for the current transaction to decide
    // whether items fade.
    withAnimation(Motion::soft, [&] {
        filter_ = kind;
        refresh();
    });
}

QList<Clipboard::Item> ClipboardView::shown() const { return shown(clipboard_.items(), listMode(), filter_, query_); }

QList<Clipboard::Item> ClipboardView::shown(const QList<Clipboard::Item>& items, bool list,
    std::optional<Clipboard::Kind> filter, const QString& query)
{
    // The cards have no search or chips, so they ignore both. The filter and query are kept and
    // apply again when the list returns.
    if (!list)
        return items;
    QList<Clipboard::Item> kept;
    for (const Clipboard::Item& item : items)
        if ((!filter || *filter == item.kind()) && Clipboard::matches(item, query))
            kept.append(item);
    return kept;
}

QList<ClipCard*> ClipboardView::cards() const
{
    QList<ClipCard*> views;
    // Follows the shown order, which the hash doesn't keep. In list mode the ids have no card, so
    // the result is empty.
    for (const QUuid& id : order_)
        if (ClipCard* card = cardViews_.value(id))
            views.append(card);
    return views;
}

QList<ClipLine*> ClipboardView::lines() const
{
    QList<ClipLine*> views;
    for (const QUuid& id : order_)
        if (ClipLine* line = lineViews_.value(id))
            views.append(line);
    return views;
}

void ClipboardView::switchMode()
{
    state_.holdUntil = Clock::fromNow(0.8);
    // The config's change signal leads to refresh(), which picks up this animation's curve and
    // moves the whole layout with it.
    withAnimation(Motion::pane, [&] { config_.setClipCompact(!config_.clipCompact()); });
}

void ClipboardView::refresh()
{
    const QList<Clipboard::Item> items = shown();
    // Renewed before any placing, because layOut() reaches the views through these ids.
    order_.clear();
    for (const Clipboard::Item& item : items)
        order_.append(item.id);
    const bool list = listMode();
    // Compared with the mode of the last refresh, so one change of the setting counts as a switch
    // once, however many refreshes follow.
    const bool switched = list != list_;
    list_ = list;
    const std::optional<Curve> curve = Transaction::current();
    QWidget* const shownLayout = list ? listLayout_ : cardsLayout_;
    QWidget* const otherLayout = list ? cardsLayout_ : listLayout_;
    // A switch of mode replaces the whole layout: the old one leaves as it looked.
    if (switched) {
        // Comes before the old mode's views are discarded below; after that the layout would leave
        // empty.
        if (curve)
            Motion::focus().remove(otherLayout);
        else
            otherLayout->hide();
    }
    // Items come and go along the change's curve.
    auto move = [&](const BlurFade& look) -> std::optional<Transition::Move> {
        // On a switch the layout moves as a whole, so its items get no move of their own. Without
        // a curve everything changes at once.
        if (!curve || switched)
            return std::nullopt;
        return Transition::Move{look, *curve};
    };
    QList<QWidget*> made;
    if (list) {
        // No move is passed: these views belong to the layout that is leaving or already hidden.
        discard(cardViews_);
        for (ClipLine* line : arrange(items, lineViews_, lineColumn_, clipboard_, move(lineLook)))
            made.append(line);
    } else {
        discard(lineViews_);
        for (ClipCard* card : arrange(items, cardViews_, cardRow_, clipboard_, move(cardLook)))
            made.append(card);
    }
    // The count is that of the whole history, not of the items that pass the filter.
    mode_->setState(list, more(int(clipboard_.items().size())));
    // Without a filter just chip 0 is selected. With the second kind as the filter it is chip 2,
    // since an empty filter equals no kind.
    for (int i = 0; i < chips_.size(); ++i)
        chips_[i]->setSelected(i == 0 ? !filter_ : filter_ == Clipboard::kinds()[i - 1]);
    // With nothing to show, the scrolls give way to the message their layout paints beneath them.
    cardScroll_->setVisible(!items.isEmpty());
    lineScroll_->setVisible(!items.isEmpty());
    // Has to come before the transitions: the test for being in sight reads each new view's
    // geometry, which is set here.
    layOut();
    if (switched) {
        if (curve)
            Motion::focus().insert(shownLayout);
        else
            shownLayout->show();
    }
    // Empty on a switch or without a curve. New views outside the visible part simply stand in
    // their place.
    if (const auto in = move(list ? lineLook : cardLook)) {
        for (QWidget* view : std::as_const(made)) {
            if (seen(view->parentWidget()).intersects(view->geometry()))
                TransitionLayer::play(view, *in, true);
        }
    }
    // The layout paints the empty state itself, so it has to repaint when the items change.
    shownLayout->update();
}

void ClipboardView::resizeEvent(QResizeEvent*) { layOut(); }

bool ClipboardView::eventFilter(QObject* watched, QEvent* event)
{
    // The capsule around the field is painted by the layout, so a focus change must repaint the
    // layout. The event still goes on to the field.
    if (watched == search_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        listLayout_->update();
    return QWidget::eventFilter(watched, event);
}

void ClipboardView::layOut()
{
    // Each layout keeps its mode's height, aligned to the top: while the island grows or
    // shrinks between the two, the section shows as much of it as fits.
    const int w = width();
    cardsLayout_->setGeometry(0, 0, w, int(cardsHeight));
    listLayout_->setGeometry(0, 0, w, int(listHeight));
    if (listMode()) {
        // Header: search, chips, spacer, Clear, mode button.
        int x = 0;
        const int mid = int(headerHeight / 2);
        // Sits inside the 128 × 26 capsule that paintList() draws: 28 from the left (9, the sign's
        // 13, then 6), 91 wide, which leaves 9 on the right.
        search_->setGeometry(x + 9 + 13 + 6, mid - 13, 128 - 9 - 13 - 6 - 9, 26);
        x += 128 + 6;
        for (KindChip* chip : std::as_const(chips_)) {
            chip->resize(chip->sizeHint());
            chip->move(x, mid - chip->height() / 2);
            x += chip->width() + 6;
        }
        // Clear is placed by the button's final size, not by its geometry on the way, so it
        // doesn't drift while the button travels.
        const QSize mode = mode_->sizeHint();
        placeMode(QRectF(w - mode.width(), mid - mode.height() / 2.0, mode.width(), mode.height()));
        clear_->resize(clear_->sizeHint());
        clear_->move(w - mode.width() - 6 - clear_->width(), mid - clear_->height() / 2);
        // The header's 28 and a gap of 10 leave 214 for the rows.
        const int top = int(headerHeight) + 10;
        lineScroll_->setGeometry(0, top, w, int(listHeight) - top);
        int y = 0;
        for (ClipLine* line : lines()) {
            // Rows follow the section's width and stand 34 apart, at 0, 34 and 68. The gap after
            // the last one stays in the content's height.
            line->resize(w, 30);
            line->placeAt(QPoint(0, y));
            y += 30 + 4;
        }
        lineColumn_->setMinimumSize(w, y);
    } else {
        // The cards stand 7 from the top. The mode button has the right 44 points to itself, with
        // a gap of 10 before it.
        const int top = int(cardsHeight - rowHeight) / 2;
        const double modeHeight = mode_->sizeHint().height();
        placeMode(QRectF(w - 44, top + (rowHeight - modeHeight) / 2, 44, modeHeight));
        cardScroll_->setGeometry(0, top, std::max(0, w - 44 - 10), int(rowHeight));
        int x = 0;
        for (ClipCard* card : cards()) {
            card->placeAt(QPoint(x, 0));
            x += card->width() + 10;
        }
        // Drops the gap after the last card: three cards of 168 leave x at 534 and make 524. With
        // no card the result would be -10, hence the lower bound.
        cardRow_->setMinimumSize(std::max(0, x - 10), int(rowHeight));
    }
}

void ClipboardView::placeMode(const QRectF& frame)
{
    // Compares with the goal rather than the present place, so that layouts repeated during the
    // travel don't start it again.
    if (frame == modeFrame_.target())
        return;
    // The button travels between its two places with the mode switch; a resize of the
    // section on the way (the island growing) only moves its goal.
    if (!Transaction::current() && modeFrame_.moving())
        modeFrame_.set(frame, Motion::pane);
    else
        modeFrame_.set(frame);
}

void ClipboardView::paintList(QPainter& painter)
{
    const bool searching = search_->hasFocus();
    // The same capsule that layOut() puts the text field into; the two must change together.
    const QRectF field(0, (headerHeight - 26) / 2, 128, 26);
    painter.setPen(Qt::NoPen);
    painter.setBrush(white(searching ? 0.14 : 0.08));
    painter.drawRoundedRect(field, 13, 13);
    if (searching) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(white(0.25), 1));
        painter.drawRoundedRect(field.adjusted(0.5, 0.5, -0.5, -0.5), 12.5, 12.5);
    }
    Sign::paint(painter, Glyph::search, 13, QRectF(9, field.center().y() - 6.5, 13, 13), white(0.5));
    if (order_.isEmpty())
        paintNothing(painter, QRectF(0, headerHeight + 10, width(), listHeight - headerHeight - 10));
}

void ClipboardView::paintCards(QPainter& painter)
{
    // Keeps clear of the mode button's 44 points and the gap of 10, so the message is centred over
    // the space of the cards.
    if (order_.isEmpty())
        paintNothing(painter, QRectF(0, (cardsHeight - rowHeight) / 2, width() - 44 - 10, rowHeight));
}

void ClipboardView::paintNothing(QPainter& painter, const QRectF& space) const
{
    // Tells an empty history from a search or filter without matches. The cards show every item,
    // so "Nothing found" can appear in the list alone.
    const bool none = clipboard_.items().isEmpty();
    const QFont titleFont = Font::inter(13, QFont::DemiBold);
    const QFont hintFont = Font::inter(11.5, QFont::Medium);
    const double titleHeight = QFontMetricsF(titleFont).height();
    // Includes the 6 points between title and hint, which the last drawText() takes off again.
    // Without a hint it is 0, and the sign and title are centred by themselves.
    const double hintHeight = none ? QFontMetricsF(hintFont).height() + 6 : 0;
    const double total = 22 + 6 + titleHeight + hintHeight;
    double y = space.center().y() - total / 2;
    Sign::paint(painter, Glyph::clipboard, 22, QRectF(space.center().x() - 11, y, 22, 22), white(0.4));
    y += 22 + 6;
    painter.setFont(titleFont);
    painter.setPen(white(0.6));
    painter.drawText(QRectF(space.left(), y, space.width(), titleHeight), Qt::AlignCenter,
        none ? L("Nothing copied yet", "Пока ничего не скопировано") : L("Nothing found", "Ничего не найдено"));
    if (!none)
        return;
    painter.setFont(hintFont);
    painter.setPen(white(0.4));
    painter.drawText(QRectF(space.left(), y + titleHeight + 6, space.width(), hintHeight - 6), Qt::AlignCenter,
        L("Everything you copy will appear here", "Здесь появится всё, что вы копируете"));
}
