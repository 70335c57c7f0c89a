/*
 * Cycles through the switched-on live activities on a miniature island, two ticks apiece. The
 * settings become a list of acts, the tick picks one, and that act decides the island's size, the
 * caption, the symbol and the value at the right. refresh() sets the animated targets and shows or
 * hides the equaliser bars, which are a real widget in a child item and so are not painted by
 * draw(). With no act left, the island stays closed and empty under a caption that says so.
 */
#include "Settings/Stage/LiveDemo.h"

#include "Kit/Bars.h"
#include "Kit/Symbols.h"
#include "Model/AppLanguage.h"
#include "Model/Config.h"
#include "Model/SystemFont.h"
#include "Settings/Stage/StageMiniatures.h"

#include <QGraphicsProxyWidget>
#include <QPainter>

namespace {

const QColor orange = QColor::fromRgbF(1, 0.62f, 0.2f);
const QColor green(52, 199, 89);
const QColor red(255, 59, 48);

} // namespace

LiveDemo::LiveDemo(Config& config, QWidget* canvas)
    : StageDemo(canvas), config_(config), size_(motion(), QSizeF(112, 16)), radius_(motion(), 8.0),
      caption_(
          motion(),
          [this](QPainter& painter, const QVariant& key) {
              StageCaption::paint(painter, boundingRect(), key.toString());
          },
          std::nullopt, StageTransition::Content::fixed)
{
    // The proxy item takes ownership of the bars and is itself a child of this item, so both go
    // with the stage.
    bars_ = new Bars(true, QColor::fromRgbF(1, 0.55f, 0.4f));
    bars_->setAttribute(Qt::WA_TranslucentBackground);
    bars_->setAttribute(Qt::WA_NoSystemBackground);
    bars_->resize(Bars::frame.toSize());
    barsItem_ = new QGraphicsProxyWidget(this);
    barsItem_->setWidget(bars_);
    // Scaling about the centre keeps the bars' middle where placeBars() puts it. At 0.72 the
    // visible bars sit 0.14 of the frame's width in from either side of the unscaled frame.
    barsItem_->setTransformOriginPoint(Bars::frame.width() / 2, Bars::frame.height() / 2);
    barsItem_->setScale(0.72);
    // Called as the size changes, so the bars follow the island's edge through a spring. It is set
    // after barsItem_ exists, because placeBars() uses that item.
    size_.onChange([this] { placeBars(); });
    size_.setTolerance(unseen);
    radius_.setTolerance(unseen);
    withoutAnimation([&] { refresh(); });
    connect(&config_, &Config::changed, this, [this] {
        refresh();
        changed();
    });
}

LiveDemo::Switches LiveDemo::switches() const
{
    return {config_.liveMusic(), config_.songChange(), config_.liveCharging(), config_.liveTimer(),
        config_.liveVolume(), config_.liveCalendar()};
}

QList<LiveDemo::Act> LiveDemo::acts(const Switches& on)
{
    QList<Act> list;
    if (on.music)
        list.append(Act::music);
    // A song change needs music on as well, so switching music off removes both acts.
    if (on.music && on.songChange)
        list.append(Act::song);
    if (on.charging)
        list.append(Act::charging);
    if (on.timer)
        list.append(Act::timer);
    if (on.volume)
        list.append(Act::volume);
    if (on.calendar)
        list.append(Act::event);
    return list;
}

std::optional<LiveDemo::Act> LiveDemo::act(int tick, const QList<Act>& acts)
{
    if (acts.isEmpty())
        return std::nullopt;
    // With three acts, ticks 0 and 1 show the first and tick 6 comes back to it: 6 / 2 = 3, and 3
    // % 3 = 0. The empty list has returned above, before the modulo could divide by zero.
    return acts[(std::max(tick, 0) / 2) % acts.size()];
}

// The song is the one act with a taller island, 36 against 16, as its title goes on a second line
// under the row. Volume is the widest, to hold its level bar beside the number.
LiveDemo::Look LiveDemo::look(std::optional<Act> act)
{
    if (!act)
        return {{112, 16}, 8};
    switch (*act) {
    case Act::song:
        return {{198, 36}, 12};
    case Act::volume:
        return {{236, 16}, 8};
    default:
        return {{176, 16}, 8};
    }
}

QString LiveDemo::caption(std::optional<Act> act)
{
    if (!act)
        return L("Everything is turned off", "Все активности выключены");
    switch (*act) {
    case Act::music:
        return L("Music is playing", "Играет музыка");
    case Act::song:
        return L("A new track started", "Начался новый трек");
    case Act::charging:
        return L("The charger was plugged in", "Подключена зарядка");
    case Act::timer:
        return L("The focus timer is running", "Идёт таймер фокуса");
    case Act::volume:
        return L("The volume keys were pressed", "Нажаты клавиши громкости");
    case Act::event:
        return L("An event starts soon", "Скоро начнётся событие");
    }
    // Reached just for a value outside the enumerators, since the cases above return for all six.
    return {};
}

QString LiveDemo::trailingText(Act act)
{
    switch (act) {
    case Act::charging:
        return QStringLiteral("84%");
    case Act::timer:
        return QStringLiteral("24:59");
    case Act::volume:
        return QStringLiteral("65");
    case Act::event:
        return L("12 min", "12 мин");
    default:
        return {};
    }
}

// Worked out anew from the tick and settings on each call, so refresh() and draw() agree without a
// stored act. The contents therefore switch at once while the size is still springing.
std::optional<LiveDemo::Act> LiveDemo::current() const { return act(tick(), acts(switches())); }

void LiveDemo::refresh()
{
    const std::optional<Act> shown = current();
    size_.set(look(shown).size);
    radius_.set(look(shown).radius);
    barsItem_->setVisible(shown == Act::music || shown == Act::song);
    // Placed here as well as from the size's callback, so the bars are right even if the new act
    // has the same size as the last, as with charging and timer.
    placeBars();
    const QString text = caption(shown);
    caption_.show(text, StageCaption::frame(boundingRect(), text).adjusted(-1, -1, 1, 1));
}

void LiveDemo::placeBars()
{
    // The bars hang at the right end of the island's row, following its width as it springs.
    const double right = boundingRect().center().x() + size_.value().width() / 2 - 8;
    // The vertical centre is 8, the middle of the 16-high row. The bars' frame ends 8 short of the
    // island's right edge, the same inset that draw() gives the row.
    barsItem_->setPos(right - Bars::frame.width(), 8 - Bars::frame.height() / 2);
}

bool LiveDemo::moving() const { return size_.moving() || radius_.moving() || caption_.moving(); }

QRegion LiveDemo::area(double time) const
{
    const QSizeF size = size_.valueAt(time);
    // The bars are left out because they are an item of their own, which the graphics scene
    // updates by itself.
    return QRegion(MiniIsland::area(QPointF(boundingRect().center().x(), 0), size.width(), size.height()).toAlignedRect())
        + caption_.area(time);
}

void LiveDemo::draw(QPainter& painter)
{
    const QPointF top(boundingRect().center().x(), 0);
    const QSizeF size = size_.value();
    island_.paint(painter, top, size.width(), size.height(), radius_.value(), false, 0.5);
    const std::optional<Act> shown = current();
    if (shown) {
        // The row follows the animated width but stays 16 high, so the symbol and value keep to
        // the top line even when the song makes the island taller.
        const QRectF row(top.x() - size.width() / 2 + 8, 0, size.width() - 16, 16);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        const double side = Symbols::side(8);
        const QRectF lead(row.left(), row.center().y() - side / 2, side, side);
        const QFont font = SystemFont::of(8, QFont::Bold);
        painter.setFont(font);
        // Besides drawing the leading symbol, the cases set the pen for the value drawn after the
        // switch. Music and song set none, since their trailing text is empty.
        switch (*shown) {
        case Act::music:
        case Act::song:
            MiniCover::paint(painter, QRectF(row.left(), row.center().y() - 5.5, 11, 11));
            break;
        case Act::charging:
            Symbols::paint(painter, QStringLiteral("bolt.fill"), lead, green, {QFont::Bold});
            painter.setPen(green);
            break;
        case Act::timer:
            Symbols::paint(painter, QStringLiteral("timer"), lead, orange, {QFont::Bold});
            painter.setPen(orange);
            break;
        case Act::volume:
            Symbols::paint(painter, QStringLiteral("speaker.wave.2.fill"), lead, Qt::white, {QFont::Bold});
            painter.setPen(Qt::white);
            break;
        case Act::event:
            Symbols::paint(painter, QStringLiteral("calendar"), lead, red, {QFont::Bold});
            painter.setPen(Qt::white);
            break;
        }
        const QString text = trailingText(*shown);
        if (!text.isEmpty())
            painter.drawText(row, Qt::AlignRight | Qt::AlignVCenter, text);
        if (*shown == Act::volume) {
            // Measured with the font the number was drawn in, so the track ends 4 to the left of
            // it. The font must not change between the two.
            const double textWidth = painter.fontMetrics().horizontalAdvance(text);
            const QRectF track(row.right() - textWidth - 4 - 34, row.center().y() - 1.75, 34, 3.5);
            QPainterPath capsule;
            capsule.addRoundedRect(track, 1.75, 1.75);
            painter.fillPath(capsule, QColor(255, 255, 255, 51));
            QPainterPath level;
            // The filled part is 22 of 34, about 0.65, to match the "65" that trailingText() gives
            // for volume. Changing one means changing the other.
            level.addRoundedRect(QRectF(track.topLeft(), QSizeF(22, 3.5)), 1.75, 1.75);
            painter.fillPath(level, Qt::white);
        }
        if (*shown == Act::song) {
            painter.setFont(SystemFont::of(9, QFont::DemiBold));
            painter.setPen(Qt::white);
            // The second line runs from 16 to 34, inside the song's island height of 36.
            painter.drawText(QRectF(row.left(), 16, row.width(), 18), Qt::AlignCenter,
                QStringLiteral("Sample Artist - Sample Track"));
        }
        painter.restore();
    }
    caption_.paint(painter);
}
