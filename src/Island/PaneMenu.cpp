/*
 * Lays out the section buttons in a shadowed capsule and slides a highlight behind the selected
 * one. Changed settings rebuild or restyle the items; a click writes the pane to the state, and
 * the state's change signal then moves the selection. Selection, placement, item frames and the
 * style change all lead to layOut(), which sets the sizes and frames that painting works from. The
 * capsule is drawn once at its resting size and copied, with its middle stretched or shortened
 * while the width animates. items_ and panes_ must match index for index.
 */
#include "Island/PaneMenu.h"

#include "Island/DotLabel.h"
#include "Island/NotchState.h"
#include "Island/PaneLabel.h"
#include "Kit/Frosted.h"
#include "Model/Config.h"
#include "Motion/DevicePixels.h"
#include "Motion/Motion.h"
#include "Motion/TransitionLayer.h"
#include "Platform/Clock.h"

#include <QPainter>

PaneMenu::PaneMenu(NotchState& state, Config& config, QWidget* parent)
    : QWidget(parent), state_(state), config_(config), style_(config.menuStyle())
{
    setAttribute(Qt::WA_TranslucentBackground);
    // labels_ is 0 for dots and 1 for labels; snapped here, the highlight does not fade in when
    // the menu first appears.
    labels_.snap(dots() ? 0 : 1);
    swap_.onChange([this] { layOut(); });
    labels_.onChange([this] { update(); });
    withoutAnimation([&] { rebuild(); });
    connect(&config_, &Config::changed, this, [this] {
        // Checked first because rebuild() takes over a new style as well, so a change of both
        // needs no restyle().
        if (config_.panes() != panes_)
            withoutAnimation([&] { rebuild(); });
        else if (config_.menuStyle() != style_)
            withAnimation(Motion::soft, [&] { restyle(); });
        update();
    });
    connect(&state_, &NotchState::changed, this, [this] { withAnimation(Motion::soft, [&] { select(); }); });
}

void PaneMenu::choose(NotchState& state, Pane pane)
{
    // The hold is set before the pane: a pane of another size can leave the pointer outside the
    // island, which would then close.
    state.holdUntil = Clock::fromNow(0.8);
    withAnimation(Motion::pane, [&] { state.setPane(pane); });
}

QList<QRectF> PaneMenu::row(const QList<QSizeF>& sizes, double spacing, QPointF origin, double height)
{
    QList<QRectF> frames;
    double x = origin.x();
    for (const QSizeF& size : sizes) {
        frames << QRectF(x, origin.y() + (height - size.height()) / 2, size.width(), size.height());
        x += size.width() + spacing;
    }
    return frames;
}

double PaneMenu::itemHeight() const { return dots() ? DotLabel::frameHeight : PaneLabel::frameHeight; }

void PaneMenu::rebuild()
{
    qDeleteAll(items_);
    items_.clear();
    // Both are taken over before makeItems(), which goes through panes_ and picks the kind of item
    // by style_.
    style_ = config_.menuStyle();
    panes_ = config_.panes();
    makeItems();
    select();
}

void PaneMenu::restyle()
{
    // Read before style_ changes, because dots() answers for style_.
    const bool wereDots = dots();
    style_ = config_.menuStyle();
    if (!wereDots && !dots()) {
        // Labels stay labels: only the selected one's title comes or goes.
        for (IslandButton* item : items_)
            static_cast<PaneLabel*>(item)->setTitled(style_ == MenuStyle::compact);
        select();
        return;
    }
    // The items change kind: the old ones fade where they stand, the new ones fade in, and the
    // capsule moves from the old size to the new.
    const Transition::Move fade{BlurFade{0, 0, 1}, Transaction::current().value_or(Motion::soft)};
    // Kept before select() lays the capsule out for the new items.
    swapFrom_ = capsuleSize_;
    for (IslandButton* item : std::as_const(items_)) {
        // While they fade, the old items must neither choose a pane nor start a layout of a row
        // they have left.
        disconnect(item, nullptr, this, nullptr);
        TransitionLayer::dismiss(item, fade);
    }
    items_.clear();
    makeItems();
    for (IslandButton* item : std::as_const(items_)) {
        item->hide();
        TransitionLayer::play(item, fade, true);
    }
    // A null target makes layOut() put the highlight in place at once instead of sliding it over
    // from the old row.
    highlight_.snap(QRectF());
    labels_.set(dots() ? 0 : 1);
    // An earlier change leaves swap_ at 1, so it goes back to 0 to have a way to run.
    swap_.snap(0);
    swap_.set(1);
    select();
}

void PaneMenu::makeItems()
{
    for (Pane pane : panes_) {
        IslandButton* item;
        if (dots()) {
            item = new DotLabel(pane, this);
        } else {
            auto* label = new PaneLabel(pane, style_ == MenuStyle::compact, this);
            label->setTrayCount(trayCount_);
            item = label;
        }
        connect(item, &QAbstractButton::clicked, this, [this, pane] { choose(state_, pane); });
        connect(item, &IslandButton::frameChanged, this, &PaneMenu::layOut);
        item->show();
        items_ << item;
    }
}

void PaneMenu::select()
{
    const Pane active = state_.activePane();
    for (IslandButton* item : items_) {
        if (auto* label = qobject_cast<PaneLabel*>(item))
            label->setSelected(label->pane() == active);
        else if (auto* dot = qobject_cast<DotLabel*>(item))
            dot->setSelected(dot->pane() == active);
    }
    layOut();
}

void PaneMenu::setTrayCount(int count)
{
    trayCount_ = count;
    for (IslandButton* item : items_)
        if (auto* label = qobject_cast<PaneLabel*>(item))
            label->setTrayCount(count);
}

void PaneMenu::place(double centreX, double top)
{
    centreX_ = centreX;
    top_ = top;
    layOut();
}

QRectF PaneMenu::capsule() const { return QRectF(QPointF(shadowRoom.left(), shadowRoom.top()), capsuleSize_); }

void PaneMenu::layOut()
{
    // The sizes of this moment and those the running animations end at: the capsule follows the
    // first, its picture and the highlight's target the second.
    QList<QSizeF> now;
    QList<QSizeF> resting;
    for (IslandButton* item : items_) {
        now << item->frameSize();
        resting << item->restingFrameSize();
    }
    const double height = itemHeight();
    double width = 2 * padding();
    for (const QSizeF& size : now)
        width += size.width();
    width += spacing() * std::max<qsizetype>(0, now.size() - 1);
    const QSizeF natural(width, height + 6);
    double restingWidth = 2 * padding() + spacing() * std::max<qsizetype>(0, resting.size() - 1);
    for (const QSizeF& size : resting)
        restingWidth += size.width();
    const QSizeF restingNatural(restingWidth, natural.height());
    // While the style changes the capsule moves between the two sizes, the items centred in it.
    const double share = swap_.value();
    // Halfway from 200 to 260 wide the capsule is 230, and centring moves the items (230 - 260) /
    // 2 = -15, so they spread evenly past both sides.
    capsuleSize_ = swap_.moving() ? swapFrom_ + (natural - swapFrom_) * share : natural;
    // A change of style can alter the height, which drawStretched() cannot follow; with both sizes
    // equal the picture is drawn anew at each step instead.
    restingSize_ = swap_.moving() ? capsuleSize_ : restingNatural;
    const QPointF centring((capsuleSize_.width() - natural.width()) / 2, (capsuleSize_.height() - natural.height()) / 2);
    const QPointF origin = QPointF(shadowRoom.left() + padding(), shadowRoom.top() + 3) + centring;
    const QList<QRectF> frames = row(now, spacing(), origin, height);

    for (qsizetype i = 0; i < items_.size(); ++i)
        items_[i]->setGeometry(frames[i].marginsAdded(items_[i]->room()).toAlignedRect());

    if (!dots()) {
        // The highlight heads for where the item will rest; aimed at the moving frames, it would
        // get a new target at every step.
        const QList<QRectF> targets = row(resting, spacing(), origin, height);
        for (qsizetype i = 0; i < items_.size(); ++i) {
            if (panes_[i] != state_.activePane())
                continue;
            if (highlight_.target().isNull())
                highlight_.snap(targets[i]);
            else
                highlight_.set(targets[i], Motion::soft);
        }
    }
    // toSize() rounds to the nearest pixel and can lose up to half of one; the extra pixel keeps
    // the shadow's edge inside the widget.
    const QSize outer = capsule().marginsAdded(shadowRoom).size().toSize() + QSize(1, 1);
    setGeometry(int(std::round(centreX_ - outer.width() / 2.0)), int(std::round(top_ - shadowRoom.top())), outer.width(), outer.height());
    update();
}

bool PaneMenu::drawStretched(QPainter& painter) const
{
    // Only columns are added or left out, so the picture cannot serve another height.
    if (capsuleSize_.height() != restingSize_.height())
        return false;
    const double ratio = capsule_.devicePixelRatio();
    const int width = capsule_.width();
    const int height = capsule_.height();
    // Device pixels the capsule is wider (or narrower) now than in the picture.
    const int by = int(std::round((capsuleSize_.width() - restingSize_.width()) * ratio));
    // Columns nearer the sides than this hold the rounded ends and their shadow.
    const int ends = int(std::ceil((shadowRoom.left() + capsuleSize_.height() / 2 + 10 * 1.5 + 2) * ratio));
    // The cut lies in the middle, or left of it by half of what is dropped. For a picture 300 wide
    // and by = -20 it is 150 - 10 = 140, and columns 140 to 159 are left out.
    const int split = width / 2 - (by < 0 ? (1 - by) / 2 : 0);
    // Both sides of the cut must stay clear of the rounded ends; a capsule too short for that is
    // painted directly.
    if (split < ends || split - std::min(by, 0) > width - ends)
        return false;
    // Drawn in device pixels: an unscaled piece is then a plain copy, not a scaled drawing.
    painter.save();
    painter.scale(1 / ratio, 1 / ratio);
    const auto put = [&](int to, int drawn, int from, int taken) {
        painter.drawImage(QRectF(to, 0, drawn, height), capsule_, QRectF(from, 0, taken, height));
    };
    put(0, split, 0, split);
    if (by >= 0) {
        // With by = 20 and the cut at 150, column 150 is drawn 21 wide and the rest, from column
        // 151, lands at 171.
        put(split, by + 1, split, 1);
        put(split + 1 + by, width - split - 1, split + 1, width - split - 1);
    } else {
        // In the narrowing example the 140 columns from 160 on land at 140.
        put(split, width - split + by, split - by, width - split + by);
    }
    painter.restore();
    return true;
}

void PaneMenu::paintCapsule(QPainter& painter, const QRectF& box)
{
    QPainterPath shape;
    shape.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.setRenderHint(QPainter::Antialiasing);
    shadow_.paint(painter, shape, QColor::fromRgbF(0, 0, 0, 0.35f), 10, QPointF(0, 6));
    if (config_.style() == NotchStyle::glass) {
        Frosted::paint(painter, shape);
        // The higher the glass level, the thinner the black: level 0 gives 0.8, 0.6 gives 0.5 and
        // 1 gives 0.3.
        painter.fillPath(shape, QColor::fromRgbF(0, 0, 0, float(std::clamp(0.8 - 0.5 * config_.usedGlassLevel(), 0.0, 1.0))));
    } else {
        painter.fillPath(shape, Qt::black);
    }
    const QRectF rim = box.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.1f), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rim, rim.height() / 2, rim.height() / 2);
}

void PaneMenu::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The capsule with its shadow changes only with its resting size and the look: drawn once
    // at that size and reused, stretched while a title comes or goes.
    const double ratio = painter.device()->devicePixelRatioF();
    const Capsule key{restingSize_, config_.style(), config_.usedGlassLevel(), ratio};
    // The settings paintCapsule() reads are part of the key; one added there has to be added here
    // too, or an outdated picture stays.
    if (!(key == capsuleKey_)) {
        capsuleKey_ = key;
        const QSizeF outer = QRectF(capsule().topLeft(), restingSize_).marginsAdded(shadowRoom).size() + QSizeF(1, 1);
        capsule_ = QImage((outer * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        capsule_.setDevicePixelRatio(ratio);
        capsule_.fill(Qt::transparent);
        QPainter picture(&capsule_);
        paintCapsule(picture, QRectF(capsule().topLeft(), restingSize_));
    }
    if (!drawStretched(painter)) {
        painter.save();
        paintCapsule(painter, capsule());
        painter.restore();
    }
    const double shown = std::clamp(labels_.value(), 0.0, 1.0);
    if (!dots() && !items_.isEmpty() && shown > Motion::invisible)
        paintHighlight(painter, shown);
}

void PaneMenu::fillHighlight(QPainter& painter, const QRectF& lit)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.2f));
    painter.drawRoundedRect(lit, lit.height() / 2, lit.height() / 2);
}

PaneMenu::Lit PaneMenu::highlightPicture(const QRectF& lit, double ratio)
{
    // A left edge at 20.3 with ratio 1.5 is 30.45 device pixels: the origin becomes 30, and the
    // remaining 0.45 stays in the drawing.
    const QPoint origin(int(std::floor(lit.left() * ratio)), int(std::floor(lit.top() * ratio)));
    const QPointF end = lit.bottomRight() * ratio;
    QImage picture(int(std::ceil(end.x())) - origin.x() + 1, int(std::ceil(end.y())) - origin.y() + 1,
                   QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // Whole device pixels away from where the fill would be, so each pixel is covered alike.
    painter.scale(ratio, ratio);
    painter.translate(-QPointF(origin) / ratio);
    fillHighlight(painter, lit);
    return {lit, ratio, origin, picture};
}

bool PaneMenu::copyHighlight(QPainter& painter, Lit& kept, const QRectF& lit)
{
    const std::optional<double> scale = DevicePixels::scale(painter);
    if (!scale)
        return false;
    const double ratio = *scale;
    if (lit != kept.rect || ratio != kept.ratio)
        kept = highlightPicture(lit, ratio);
    // Drawn in device pixels: a plain copy.
    painter.save();
    painter.scale(1 / ratio, 1 / ratio);
    painter.drawImage(kept.origin, kept.picture);
    painter.restore();
    return true;
}

void PaneMenu::paintHighlight(QPainter& painter, double shown)
{
    const QRectF lit = highlight_.value();
    // Filled straight, the capsule has enough spans that Qt hands it to its fill threads on
    // every frame. At rest it is copied from a picture of the same fill: over clear pixels a
    // fill leaves exactly what it blends, so the copy gives the same pixels.
    if (!highlight_.moving() && shown >= 1 && copyHighlight(painter, lit_, lit))
        return;
    // Reached while the highlight slides or fades, or when no copy could be made. The opacity is
    // not put back, because paintEvent() draws nothing after the highlight.
    painter.setOpacity(shown);
    fillHighlight(painter, lit);
}
