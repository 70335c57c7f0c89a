/*
 * Lays out and paints the panel. Changes of the island's state, of the stored row and of the
 * chosen topic all end in sync(), which lists the widgets to offer with shown(), sizes them with
 * scale(), breaks them up with rows(), then moves, creates or dismisses cards to match. It leaves
 * the panel's rectangle and the empty flag behind for paintEvent(), which does no layout of its
 * own.
 */
#include "Sections/Home/EditGallery.h"

#include "Island/NotchState.h"
#include "Kit/PillButton.h"
#include "Kit/SmoothCorners.h"
#include "Model/AppLanguage.h"
#include "Model/Config.h"
#include "Model/Font.h"
#include "Model/HomeLayout.h"
#include "Sections/Home/GalleryCard.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <map>

namespace {

constexpr double padding = 22;
constexpr double chipHeight = 28;
constexpr double barHeight = 30;
constexpr double cardSpacing = 18;
constexpr double rowSpacing = 14;
constexpr double hintGap = 14;
constexpr double hintHeight = 18;
constexpr double emptyHeight = 30 + 18 + 30;

QFont chipFont() { return Font::inter(12, QFont::Medium); }
QFont doneFont() { return Font::inter(12.5, QFont::DemiBold); }

} // namespace

EditGallery::EditGallery(NotchState& state, Config& config, QWidget* parent)
    : QWidget(parent), state_(state), config_(config)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Chip 0 stands for every topic, so the loop runs one past the topic count and chip n maps to
    // topic n - 1. The callback copies its topic, because the loop variable is gone by the time a
    // chip is pressed.
    for (int chip = 0; chip <= int(WidgetTopics::all.size()); ++chip) {
        const std::optional<WidgetTopic> topic = chip == 0 ? std::nullopt : std::optional(WidgetTopics::all[std::size_t(chip - 1)]);
        chips_.append(new PillButton(chipTitle(chip), chipFont(), 13, chipHeight, [this, topic] { setTopic(topic); }, this));
    }
    done_ = new PillButton(L("Done", "Готово"), doneFont(), 18, barHeight, [this] { state_.endEditing(); }, this);
    done_->setLook(Qt::black, Qt::white);
    connect(&state_, &NotchState::changed, this, &EditGallery::sync);
    connect(&config_, &Config::changed, this, [this](Config::Key key) {
        if (key == Config::Key::widgets)
            sync();
    });
    sync();
}

QList<QList<Widget>> EditGallery::rows(const QList<Widget>& widgets, double limit, double scale)
{
    QList<QList<Widget>> result;
    QList<Widget> current;
    double sum = 0;
    for (const Widget widget : widgets) {
        const double step = scale * HomeLayout::widgetWidth(widget) + 24 + cardSpacing;
        // The last card of a row needs no spacing after it, so one cardSpacing is taken off. Two
        // tiles 300 wide at a limit of 618 give 318 + 318 - 18 = 618 and share a row; at 617 the
        // second starts a new one. A card wider than the limit still gets a row, since an empty
        // row is not closed.
        if (sum + step - cardSpacing > limit && !current.isEmpty()) {
            result.append(current);
            current.clear();
            sum = 0;
        }
        current.append(widget);
        sum += step;
    }
    if (!current.isEmpty())
        result.append(current);
    return result;
}

double EditGallery::scale(const QList<Widget>& widgets, double limit, double room)
{
    for (const double s : scales) {
        // The height by which sync() steps from row to row: 24 is the tile's margin of 12 on both
        // sides, 28 is GalleryCard::titleBand and 14 is rowSpacing. They have to change together,
        // or the chosen scale no longer matches the layout.
        const double rowHeight = s * HomeLayout::widgetHeight + 24 + 28 + 14;
        if (double(rows(widgets, limit, s).size()) * rowHeight <= room)
            return s;
    }
    return scales[2];
}

QList<Widget> EditGallery::shown(const QList<Widget>& row, std::optional<WidgetTopic> topic)
{
    QList<Widget> list;
    for (const Widget widget : allCases<Widget>())
        if (!row.contains(widget) && (!topic || WidgetTopics::of(widget) == *topic))
            list.append(widget);
    return list;
}

void EditGallery::setTopic(std::optional<WidgetTopic> topic)
{
    if (topic == topic_)
        return;
    topic_ = topic;
    // Laid out inside an animation, so that the cards sync() moves, adds or drops take up its
    // curve.
    withAnimation(Motion::soft, [&] { sync(); });
}

QList<GalleryCard*> EditGallery::cards() const { return cards_; }

QString EditGallery::hint() const
{
    return removing_ ? L("Let go to take the widget away", "Отпустите, чтобы убрать виджет")
                     : L("Press plus or drag a widget into the island. Minus takes a widget out of the island.",
                           "Нажмите плюс или перетащите виджет в остров. Минус убирает виджет из острова.");
}

QString EditGallery::emptyText() const
{
    // Asks again without the topic, to tell a row that holds every widget from one that only holds
    // all of this topic.
    return shown(config_.widgets(), std::nullopt).isEmpty()
        ? L("Every widget is already in the island", "Все виджеты уже в острове")
        : L("Every widget of this topic is already in the island", "Все виджеты этой темы уже в острове");
}

QString EditGallery::chipTitle(int chip) const
{
    return chip == 0 ? L("All", "Все") : WidgetTopics::title(WidgetTopics::all[std::size_t(chip - 1)]);
}

void EditGallery::sync()
{
    // Acts only when editing starts or stops, so a topic chosen meanwhile survives later calls.
    // topic_ is set directly because setTopic() would call sync() again.
    if (state_.editing() != editing_) {
        editing_ = state_.editing();
        // Each editing starts with every topic.
        if (editing_)
            topic_ = std::nullopt;
    }
    const bool removing = state_.liftRemoving();
    if (removing != removing_) {
        removing_ = removing;
        update();
    }
    const double width = panelWidth(state_.screenWidth());
    const double screenHeight = state_.screen ? state_.screen->geometry().height() : 900;
    const double limit = width - 2 * padding;
    const double room = screenHeight - state_.openSize().height() - 184;
    const QList<Widget> list = shown(config_.widgets(), topic_);
    const double s = scale(list, limit, room);
    const QList<QList<Widget>> grid = rows(list, limit, s);

    // Chips and the Done button along the top.
    double x = padding;
    for (int chip = 0; chip < chips_.size(); ++chip) {
        PillButton* button = chips_[chip];
        const bool selected = chip == 0 ? !topic_ : topic_ == WidgetTopics::all[std::size_t(chip - 1)];
        button->setLook(selected ? QColor(Qt::black) : QColor::fromRgbF(1, 1, 1, 0.85f),
            selected ? QColor(Qt::white) : QColor::fromRgbF(1, 1, 1, 0.12f));
        button->move(int(std::round(x)), int(padding + (barHeight - chipHeight) / 2));
        x += button->width() + 8;
    }
    done_->move(int(std::round(width - padding - done_->width())), int(padding));

    // The cards, kept by widget so a carried one lives on.
    std::map<Widget, GalleryCard*> kept;
    for (GalleryCard* card : cards_)
        kept[card->widget()] = card;
    QList<GalleryCard*> next;
    double y = padding + barHeight + 18;
    const double cardHeight = s * HomeLayout::widgetHeight + 24;
    for (const QList<Widget>& line : grid) {
        double left = padding;
        for (const Widget widget : line) {
            // The card's widget is larger than its tile by GalleryCard::room on each side, so it
            // starts that much earlier and the tile itself lands at left, y.
            const QPoint place(int(std::round(left)) - GalleryCard::room, int(std::round(y)) - GalleryCard::room);
            if (auto found = kept.find(widget); found != kept.end()) {
                GalleryCard* card = found->second;
                // Whatever is still in the map after the loops has no place in the grid and is
                // told to leave.
                kept.erase(found);
                card->setScale(s);
                card->setPlace(place);
                next.append(card);
            } else {
                auto* card = new GalleryCard(widget, s, state_, config_, this);
                // Placed before it is shown: a hidden card takes its place at once, while a
                // visible one would glide in from the corner.
                card->setPlace(place);
                card->show();
                card->enter();
                next.append(card);
            }
            left += GalleryCard::tileSize(widget, s).width() + cardSpacing;
        }
        y += cardHeight + GalleryCard::titleBand + rowSpacing;
    }
    // A card may go while it handles its own click.
    for (auto& [widget, card] : kept)
        card->leave();
    cards_ = next;
    empty_ = grid.isEmpty();
    // After the loop y stands one rowSpacing past the last row, so that is taken back before the
    // bottom padding. With no cards the height is 22 + 30 + 18 + 78 + 22 = 170.
    const double panelHeight = empty_ ? padding + barHeight + 18 + emptyHeight + padding : y - rowSpacing + padding;
    panel_ = QRectF(0, 0, width, panelHeight);
    const QSize size(int(std::ceil(width)), int(std::ceil(panelHeight + hintGap + hintHeight)));
    if (size != this->size())
        resize(size);
    update();
}

// Qt passes an unaccepted press on to the parent; taking it here keeps presses between the cards
// inside the gallery.
void EditGallery::mousePressEvent(QMouseEvent* event) { event->accept(); }

void EditGallery::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(SmoothCorners::path(panel_, 30), QColor::fromRgbF(1, 1, 1, 0.07f));
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.14f), 1));
    painter.setBrush(Qt::NoBrush);
    // A pen 1 wide straddles its path, so the path runs half a unit inside the panel, with the
    // radius reduced to match, and the border stays within the fill.
    painter.drawPath(SmoothCorners::path(panel_.adjusted(0.5, 0.5, -0.5, -0.5), 29.5));

    if (empty_) {
        painter.setFont(Font::inter(12.5, QFont::Medium));
        painter.setPen(QColor::fromRgbF(1, 1, 1, 0.6f));
        painter.drawText(QRectF(padding, padding + barHeight + 18, panel_.width() - 2 * padding, emptyHeight),
            Qt::AlignCenter, emptyText());
    }
    painter.setFont(Font::inter(12, QFont::Medium));
    painter.setPen(removing_ ? QColor::fromRgbF(1.0f, 0.42f, 0.4f) : QColor::fromRgbF(1, 1, 1, 0.5f));
    painter.drawText(QRectF(0, panel_.bottom() + hintGap, width(), hintHeight), Qt::AlignCenter, hint());
}
