#include "Sections/Clipboard/ClipboardView.h"

#include "Island/NotchState.h"
#include "Kit/Scroll.h"
#include "Kit/Sign.h"
#include "Model/AppLanguage.h"
#include "Model/Config.h"
#include "Model/Font.h"
#include "Motion/Motion.h"
#include "Motion/Transaction.h"
#include "Platform/Clock.h"
#include "Sections/Clipboard/ClipButton.h"
#include "Sections/Clipboard/ClipCard.h"
#include "Sections/Clipboard/ClipLine.h"
#include "Sections/Clipboard/KindChip.h"
#include "Sections/Clipboard/ModeButton.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>

#include <cmath>

namespace {

constexpr double cardsHeight = 118;
constexpr double listHeight = 252;
constexpr double headerHeight = 28;

QColor white(double opacity) { return QColor::fromRgbF(1, 1, 1, float(opacity)); }

// Trash sign and "Clear" on a faint capsule.
class ClearButton final : public ClipButton {
public:
    explicit ClearButton(QWidget* parent) : ClipButton(11, parent)
    {
        setText(L("Clear", "Очистить"));
        setToolTip(L("Clear the whole history", "Удалить всю историю буфера"));
        resize(sizeHint());
    }
    QSize sizeHint() const override
    {
        return QSize(int(std::ceil(9 + 12 + 5 + QFontMetricsF(font()).horizontalAdvance(text()) + 9)), 22);
    }

protected:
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

// A view's own click (its remove control) can lead here: it goes once the click has returned.
template <typename View>
void discard(QHash<QUuid, View*>& views)
{
    for (View* view : std::as_const(views)) {
        view->hide();
        view->deleteLater();
    }
    views.clear();
}

template <typename View>
void arrange(QList<Clipboard::Item> shown, QHash<QUuid, View*>& views, QWidget* holder, Clipboard& clipboard)
{
    QHash<QUuid, View*> kept;
    for (const Clipboard::Item& item : shown) {
        View* view = views.take(item.id);
        if (view)
            view->setItem(item);
        else
            view = new View(clipboard, item, holder);
        view->show();
        kept.insert(item.id, view);
    }
    discard(views);
    views = kept;
}

} // namespace

ClipboardView::ClipboardView(NotchState& state, Clipboard& clipboard, Config& config, QWidget* parent)
    : QWidget(parent), state_(state), clipboard_(clipboard), config_(config), search_(new QLineEdit(this)),
      clear_(new ClearButton(this)), mode_(new ModeButton(false, 0, [this] { switchMode(); }, this)),
      cardRow_(new QWidget), lineColumn_(new QWidget), cardScroll_(new Scroll(Qt::Horizontal, cardRow_, this)),
      lineScroll_(new Scroll(Qt::Vertical, lineColumn_, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    search_->setFrame(false);
    search_->setFont(Font::inter(11.5, QFont::Normal));
    search_->setPlaceholderText(L("Search", "Поиск"));
    search_->setAttribute(Qt::WA_TranslucentBackground);
    search_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: white; }"));
    QPalette palette = search_->palette();
    palette.setColor(QPalette::PlaceholderText, white(0.4));
    palette.setColor(QPalette::Text, Qt::white);
    search_->setPalette(palette);
    connect(search_, &QLineEdit::textChanged, this, &ClipboardView::setQuery);
    // The field's look follows its focus.
    search_->installEventFilter(this);

    auto* all = new KindChip(L("All", "Все"), this);
    all->setAction([this] { setFilter(std::nullopt); });
    chips_.append(all);
    for (Clipboard::Kind kind : Clipboard::kinds()) {
        auto* chip = new KindChip(Clipboard::title(kind), this);
        chip->setAction([this, kind] { setFilter(kind); });
        chips_.append(chip);
    }
    static_cast<ClipButton*>(clear_)->setAction([this] { clipboard_.clear(); });

    connect(&clipboard_, &Clipboard::changed, this, &ClipboardView::refresh);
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
    query_ = query;
    if (search_->text() != query)
        search_->setText(query);
    refresh();
}

void ClipboardView::setFilter(std::optional<Clipboard::Kind> kind)
{
    withAnimation(Motion::soft, [&] {
        filter_ = kind;
        refresh();
    });
}

QList<Clipboard::Item> ClipboardView::shown() const { return shown(clipboard_.items(), listMode(), filter_, query_); }

QList<Clipboard::Item> ClipboardView::shown(const QList<Clipboard::Item>& items, bool list,
    std::optional<Clipboard::Kind> filter, const QString& query)
{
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
    withAnimation(Motion::pane, [&] { config_.setClipCompact(!config_.clipCompact()); });
}

void ClipboardView::refresh()
{
    const QList<Clipboard::Item> items = shown();
    order_.clear();
    for (const Clipboard::Item& item : items)
        order_.append(item.id);
    const bool list = listMode();
    if (list) {
        discard(cardViews_);
        arrange(items, lineViews_, lineColumn_, clipboard_);
    } else {
        discard(lineViews_);
        arrange(items, cardViews_, cardRow_, clipboard_);
    }
    mode_->setState(list, more(int(clipboard_.items().size())));
    for (int i = 0; i < chips_.size(); ++i)
        chips_[i]->setSelected(i == 0 ? !filter_ : filter_ == Clipboard::kinds()[i - 1]);
    search_->setVisible(list);
    clear_->setVisible(list);
    for (KindChip* chip : std::as_const(chips_))
        chip->setVisible(list);
    cardScroll_->setVisible(!list && !items.isEmpty());
    lineScroll_->setVisible(list && !items.isEmpty());
    layOut();
    update();
}

void ClipboardView::resizeEvent(QResizeEvent*) { layOut(); }

bool ClipboardView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == search_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

void ClipboardView::layOut()
{
    const int w = width();
    if (listMode()) {
        // Header: search, chips, spacer, Clear, mode button.
        int x = 0;
        const int mid = int(headerHeight / 2);
        search_->setGeometry(x + 9 + 13 + 6, mid - 13, 128 - 9 - 13 - 6 - 9, 26);
        x += 128 + 6;
        for (KindChip* chip : std::as_const(chips_)) {
            chip->resize(chip->sizeHint());
            chip->move(x, mid - chip->height() / 2);
            x += chip->width() + 6;
        }
        mode_->resize(mode_->sizeHint());
        mode_->move(w - mode_->width(), mid - mode_->height() / 2);
        clear_->resize(clear_->sizeHint());
        clear_->move(mode_->x() - 6 - clear_->width(), mid - clear_->height() / 2);
        const int top = int(headerHeight) + 10;
        lineScroll_->setGeometry(0, top, w, height() - top);
        int y = 0;
        for (ClipLine* line : lines()) {
            line->setGeometry(0, y, w, 30);
            y += 30 + 4;
        }
        lineColumn_->setMinimumSize(w, y);
    } else {
        const int rowHeight = 104;
        const int top = (height() - rowHeight) / 2;
        mode_->resize(44, mode_->sizeHint().height());
        mode_->move(w - 44, top + (rowHeight - mode_->height()) / 2);
        cardScroll_->setGeometry(0, top, std::max(0, w - 44 - 10), rowHeight);
        int x = 0;
        for (ClipCard* card : cards()) {
            card->move(x, 0);
            x += card->width() + 10;
        }
        cardRow_->setMinimumSize(std::max(0, x - 10), rowHeight);
    }
}

void ClipboardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool list = listMode();
    if (list) {
        const bool searching = search_->hasFocus();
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
    }
    if (!order_.isEmpty())
        return;
    // The empty state, centred in the space the content would take.
    const QRectF space = list ? QRectF(0, headerHeight + 10, width(), height() - headerHeight - 10)
                              : QRectF(0, (height() - 104) / 2.0, width() - 44 - 10, 104);
    const bool none = clipboard_.items().isEmpty();
    const QFont titleFont = Font::inter(13, QFont::DemiBold);
    const QFont hintFont = Font::inter(11.5, QFont::Medium);
    const double titleHeight = QFontMetricsF(titleFont).height();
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
