#include "Island/NotchRoot.h"

#include "Island/CarriedWidget.h"
#include "Island/ClosedView.h"
#include "Island/CornerButtons.h"
#include "Island/IslandContextMenu.h"
#include "Island/NotchState.h"
#include "Island/OpenView.h"
#include "Island/PaneMenu.h"
#include "Kit/GlassSurface.h"
#include "Kit/PlayerGlow.h"
#include "Model/Config.h"
#include "Model/Showcase.h"
#include "Motion/DevicePixels.h"
#include "Motion/Motion.h"
#include "Motion/Slices.h"
#include "Motion/TransitionLayer.h"
#include "Services/Activity.h"
#include "Services/Agenda.h"
#include "Services/AudioOutput.h"
#include "Services/Battery.h"
#include "Services/Media.h"
#include "Services/Mixer.h"
#include "Services/Pomodoro.h"
#include "Services/Shelf.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

#include <algorithm>

namespace {

const Transition::Move fadeOut{BlurFade{0, 0, 1}, Curve::easeOut(0.06)};

// Shows `widget` along `move`, or at once outside any animation.
void enter(QWidget* widget, const Transition::Move& move)
{
    if (!Transaction::current()) {
        widget->show();
        return;
    }
    widget->hide();
    TransitionLayer::play(widget, move, true);
}

void leave(QWidget* widget, const Transition::Move& move)
{
    if (!Transaction::current()) {
        widget->hide();
        widget->deleteLater();
        return;
    }
    TransitionLayer::dismiss(widget, move);
}

// Places `widget` at `area` unless it is there already: every frame places each piece, and
// even an unchanged geometry marks the widget and its parents for new opaque regions.
void place(QWidget* widget, const QRect& area)
{
    if (widget->geometry() != area || !widget->testAttribute(Qt::WA_Resized) || !widget->testAttribute(Qt::WA_Moved))
        widget->setGeometry(area);
}

// Pictures of pieces on their way in or out stay over their piece as it moves.
void followLayers(QWidget* parent)
{
    // The children's own list (shared, not copied): this runs every frame.
    const QObjectList children = parent->children();
    for (QObject* child : children)
        if (auto* layer = qobject_cast<TransitionLayer*>(child); layer && layer->target())
            place(layer, layer->target()->geometry());
}

// Room round the outline for the rim's outer half and its glow.
constexpr int edgeRoom = 4;

// The island's shadow: its blur and how far down it is cast.
constexpr double shadowRadius = 14;
constexpr QPointF shadowOffset(0, 8);

} // namespace

QRegion NotchRoot::clipRegion(const QPolygon& outline)
{
    const QRegion inside(outline);
    QRegion region = inside;
    for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
        region += inside.translated(step);
    return region;
}

NotchRoot::NotchRoot(NotchState& state, QWidget* parent) : NotchRoot(state, Config::shared(), parent) {}

NotchRoot::NotchRoot(NotchState& state, Config& config, QWidget* parent)
    : QWidget(parent), state_(state), config_(config)
{
    setAttribute(Qt::WA_TranslucentBackground);
    motion_->hide();
    // The rim lies over the clipped content, so it stays visible over what the sections draw.
    edgeLook_ = new GlassEdge(QPainterPath(), this);
    edgeLook_->hide();
    // The strengths rest within half a level of opacity; a frame in which none has changed by a
    // level (and nothing else has moved by a pixel) is left out.
    for (auto* value : {&shadow_, &fill_, &glass_, &edge_, &glowOpacity_})
        value->setTolerance(0.5 / 255);
    for (auto* value : {&shadow_, &fill_, &glass_})
        value->onChange([this] {
            if (layersChanged())
                repaintLayers();
        });
    edge_.onChange([this] { showEdge(); });
    // A frame that moves both the size and the shape lays out once: the shape's step does it,
    // with the size as it is at that frame, whichever of the two steps first.
    size_.onChange([this] {
        if (!(size_.moving() && shape_.moving()))
            layOut();
    });
    shape_.onChange([this] { layOut(); });
    glowOpacity_.onChange([this] {
        if (!glow_)
            return;
        glow_->setOpacity(glowOpacity_.value());
        glow_->setVisible(glowOpacity_.moving() || glowOpacity_.target() > 0);
    });
    keys_ = keys();
    withoutAnimation([&] { build(); });

    connect(&state_, &NotchState::changed, this, &NotchRoot::changed);
    connect(&Activity::shared(), &Activity::changed, this, &NotchRoot::changed);
    connect(&Battery::shared(), &Battery::changed, this, &NotchRoot::changed);
    connect(&Media::shared(), &Media::changed, this, &NotchRoot::changed);
    connect(&AudioOutput::shared(), &AudioOutput::changed, this, &NotchRoot::changed);
    connect(&Mixer::shared(), &Mixer::changed, this, &NotchRoot::changed);
    connect(&Shelf::shared(), &Shelf::changed, this, &NotchRoot::changed);
    connect(&Pomodoro::shared(), &Pomodoro::changed, this, &NotchRoot::changed);
    connect(&Agenda::shared(), &Agenda::changed, this, &NotchRoot::changed);
    connect(&config_, &Config::changed, this, [this](Config::Key key) {
        if (key == Config::Key::language)
            withoutAnimation([&] { build(); });
        else
            changed();
    });
}

NotchRoot::~NotchRoot() = default;

double NotchRoot::earOf(bool open, Live live) { return open ? 12 : live != Live::none ? 8 : 5; }

double NotchRoot::cornerTop(bool hasNotch, double notchHeight)
{
    return hasNotch ? std::max((notchHeight - 24) * 0.5, 2.0) : 5;
}

std::optional<NotchRoot::Row> NotchRoot::keyedRow(const Keys& a, const Keys& b)
{
    const bool differs[] = {
        a.editing != b.editing,
        a.pending != b.pending,
        a.pendingIndex != b.pendingIndex,
        a.live != b.live,
        a.pane != b.pane,
        a.menuStyle != b.menuStyle,
        a.outputs != b.outputs,
        a.apps != b.apps,
        a.extraWidth != b.extraWidth,
        a.extraHeight != b.extraHeight,
        a.notch != b.notch,
        a.panes != b.panes,
        a.widgets != b.widgets,
        a.soundPanel != b.soundPanel,
        a.converting != b.converting,
        a.playerExtended != b.playerExtended,
        a.dropping != b.dropping,
        a.style != b.style,
    };
    for (size_t i = 0; i < std::size(differs); ++i)
        if (differs[i])
            return Row(i);
    return std::nullopt;
}

Curve NotchRoot::rowCurve(Row row, MotionSpeed speed)
{
    switch (row) {
    case Row::live:
        return Motion::live;
    case Row::pane:
        return Motion::pane;
    case Row::dropping: {
        const double response = speed == MotionSpeed::slowest ? 0.684 : speed == MotionSpeed::slower ? 0.486 : 0.36;
        return Curve::spring(response, 0.74);
    }
    case Row::style:
        return Curve::easeInOut(0.25);
    default:
        return Motion::soft;
    }
}

NotchRoot::Keys NotchRoot::keys() const
{
    Keys k;
    k.editing = state_.editing();
    k.pending = state_.pending();
    k.pendingIndex = state_.pendingIndex();
    k.live = live();
    k.pane = state_.pane();
    k.menuStyle = config_.menuStyle();
    k.outputs = int(AudioOutput::shared().devices().size());
    k.apps = int(Mixer::shared().apps().size());
    k.extraWidth = config_.usedExtraWidth();
    k.extraHeight = config_.usedExtraHeight();
    k.notch = state_.notch();
    k.panes = config_.panes();
    k.widgets = config_.widgets();
    k.soundPanel = state_.soundPanel();
    k.converting = state_.converting();
    k.playerExtended = config_.playerExtended();
    k.dropping = state_.dropping();
    k.style = config_.style();
    return k;
}

Live NotchRoot::live() const { return chooseLive(state_.liveSnapshot()); }

void NotchRoot::changed()
{
    const Keys now = keys();
    std::optional<Curve> curve = Transaction::current();
    if (!curve)
        if (const auto row = keyedRow(keys_, now))
            curve = rowCurve(*row, config_.speed());
    keys_ = now;
    Transaction transaction(curve);
    apply();
}

bool NotchRoot::glassOpen() const { return config_.style() == NotchStyle::glass && state_.isOpen(); }

bool NotchRoot::glowShown() const
{
    return state_.isOpen() && !state_.dropping() && state_.activePane() == Pane::music && config_.playerGlow()
        && Media::shared().track().has_value();
}

QRectF NotchRoot::bodyRect() const
{
    const QSizeF body = bodySize();
    const double width = body.width() + 2 * ear();
    return {state_.centerX() - width / 2, 0, width, body.height()};
}

QPainterPath NotchRoot::outline() const
{
    // Asked for several times a frame (layout, layers, their picture's key): made once a frame.
    const NotchShape shape = shape_.valueAt(laidOutAt_);
    const QRectF body = bodyRect();
    const OutlineKey key{shape.ear, shape.radius, body.x(), body.y(), body.width(), body.height()};
    if (!(key == outlineKey_)) {
        outlineKey_ = key;
        outline_ = shape.path(body);
    }
    return outline_;
}

QRegion NotchRoot::drawnRegion() const
{
    QRegion region(outline().toFillPolygon().toPolygon());
    // Every piece beside the island counts wherever it stands: the section menu by its capsule,
    // the others (the gallery, a carried widget or card) whole. A picture playing over a piece
    // on its way in or out stands in for it.
    const QObjectList children = this->children();
    for (QObject* child : children) {
        auto* piece = qobject_cast<QWidget*>(child);
        if (!piece || piece->isWindow() || piece == content_ || piece == motion_ || piece == edgeLook_)
            continue;
        const QWidget* shown = piece;
        if (const auto* layer = qobject_cast<TransitionLayer*>(piece); layer && layer->target())
            shown = layer->target();
        if (const auto* menu = qobject_cast<const PaneMenu*>(shown))
            // The menu's own capsule counts even while its picture plays its entrance.
            region += menu->capsule().translated(piece->pos()).toAlignedRect();
        else if (piece->isVisibleTo(this))
            region += piece->geometry();
    }
    return region;
}

void NotchRoot::build()
{
    for (QWidget* piece : {content_, static_cast<QWidget*>(menu_), static_cast<QWidget*>(carried_)})
        delete piece;
    content_ = new QWidget(this);
    content_->setAttribute(Qt::WA_TranslucentBackground);
    // A piece added between two layouts (a picture fading in or out) is cut like the others
    // before it is first drawn.
    content_->installEventFilter(this);
    content_->lower();
    edgeLook_->raise();
    glow_ = new PlayerGlow(QImage(), {}, false, content_);
    glow_->hide();
    closed_ = nullptr;
    open_ = nullptr;
    corners_ = nullptr;
    shownOpen_ = state_.isOpen();
    content_->show();
    apply();
    swapContent(shownOpen_);
    layOut();
}

void NotchRoot::apply()
{
    const Live now = live();
    const bool open = state_.isOpen();
    openSize_ = state_.openSize();
    const double still = settled / devicePixelRatioF();
    size_.setTolerance(still);
    shape_.setTolerance(still);
    size_.set(open ? openSize_ : state_.closedSize(now));
    shape_.set(NotchShape{earOf(open, now), state_.radius(now)});
    shadow_.set(open ? 0.38 : 0);
    fill_.set(glassOpen() ? 0 : 1);
    edge_.set(glassOpen() ? 1 : 0);
    const double glass = glassOpen() ? 1 : 0;
    if (glass != glass_.target()) {
        if (Transaction::current())
            glass_.set(glass, Curve::easeInOut(0.22));
        else
            glass_.snap(glass);
    }

    const double glow = glowShown() ? (glassOpen() ? 0.5 : 1) : 0;
    if (glow_) {
        const Media& media = Media::shared();
        glow_->setImage(media.artwork());
        glow_->setColors(media.palette());
        glow_->setPlaying(media.track() && media.track()->playing);
        if ((glow > 0) != (glowOpacity_.target() > 0) && Transaction::current())
            glowOpacity_.set(glow, Curve::easeInOut(0.5));
        else
            glowOpacity_.set(glow);
        glow_->setOpacity(glowOpacity_.value());
        glow_->setVisible(glowOpacity_.moving() || glow > 0);
    }

    if (open != shownOpen_) {
        shownOpen_ = open;
        swapContent(open);
    }
    if (closed_)
        closed_->show(now);
    if (open_)
        open_->setTrayCount(int(Shelf::shared().items().size()));
    showPieces();
    layOut();
    if (config_.usedGlassLevel() != drawnLevel_) {
        drawnLevel_ = config_.usedGlassLevel();
        repaintLayers();
    }
}

void NotchRoot::rehearse()
{
    // Home is where an island opens unless told otherwise, and the section that draws the most
    // for the first time; others start work of their own when made (the shell's view, scans).
    if (!state_.isOpen())
        OpenView::rehearse(this, state_, Pane::home, devicePixelRatioF());
}

void NotchRoot::swapContent(bool open)
{
    if (open) {
        if (closed_)
            leave(closed_, fadeOut);
        closed_ = nullptr;
        open_ = new OpenView(state_, config_, content_);
        open_->setTrayCount(int(Shelf::shared().items().size()));
        layOut();
        if (Transaction::current())
            Motion::focus().insert(open_);
        else
            open_->show();
        return;
    }
    if (open_) {
        if (Transaction::current())
            TransitionLayer::dismiss(open_, Motion::focus().removal);
        else
            delete open_;
    }
    open_ = nullptr;
    closed_ = new ClosedView(state_, content_);
    withoutAnimation([&] { closed_->show(live()); });
    layOut();
    enter(closed_, {BlurFade{0, 0, 1}, Curve::easeOut(0.14).delayed(0.1)});
}

void NotchRoot::showPieces()
{
    const bool cornersShown = state_.isOpen() && !state_.dropping() && !state_.editing()
        && config_.menuStyle() != MenuStyle::notch;
    const Transition::Move cornerFade{BlurFade{0, 0, 1}, Curve::easeOut(0.2).delayed(0.12)};
    if (cornersShown && !corners_) {
        corners_ = new CornerButtons(state_, content_);
        layOut();
        enter(corners_, cornerFade);
    } else if (!cornersShown && corners_) {
        leave(corners_, cornerFade);
        corners_ = nullptr;
    }

    if (state_.showsMenu() && !menu_) {
        menu_ = new PaneMenu(state_, config_, this);
        menu_->setTrayCount(int(Shelf::shared().items().size()));
        layOut();
        enter(menu_, {BlurFade{0, 0, 0.8, {0.5, 0}, {0, -10}}, Motion::pop.delayed(0.05)});
    } else if (!state_.showsMenu() && menu_) {
        leave(menu_, {BlurFade{0, 0, 0.9}, Curve::easeOut(0.1)});
        menu_ = nullptr;
    }
    if (menu_)
        menu_->setTrayCount(int(Shelf::shared().items().size()));

    if (state_.editing() && !gallery_ && makeGallery_)
        makeGallery();
    if (gallery_ && state_.editing() != gallery_->isVisibleTo(this)) {
        if (state_.editing())
            enter(gallery_, {BlurFade{14, 0, 0.94}, Curve::easeOut(0.35).delayed(0.12)});
        else if (Transaction::current())
            TransitionLayer::play(gallery_, {BlurFade{0, 0, 1}, Curve::easeIn(0.12)}, false);
        else
            gallery_->hide();
    }

    // The carried widget shows and hides at once.
    const auto& lifted = state_.lifted();
    if (carried_ && (!lifted || carried_->widget() != *lifted)) {
        delete carried_;
        carried_ = nullptr;
    }
    if (lifted && !carried_) {
        carried_ = new CarriedWidget(*lifted, state_.liftRemoving(), state_.liftLanding(), this);
        carried_->show();
    }
    if (carried_) {
        carried_->raise();
        carried_->setRemoving(state_.liftRemoving());
        carried_->setLanding(state_.liftLanding());
    }
}

void NotchRoot::setGallery(std::function<QWidget*()> make)
{
    makeGallery_ = std::move(make);
    if (state_.editing() && !gallery_) {
        makeGallery();
        gallery_->show();
    }
}

void NotchRoot::makeGallery()
{
    // Made at rest and hidden, as if it had waited all along; it then enters as before.
    withoutAnimation([&] { gallery_ = makeGallery_(); });
    gallery_->setParent(this);
    gallery_->hide();
    layOut();
}

void NotchRoot::layOut()
{
    laidOutAt_ = FrameClock::now();
    if (!content_)
        return;
    const QRectF body = bodyRect();
    const QSizeF size = bodySize();
    const double centre = state_.centerX();
    place(content_, rect());
    const QPainterPath shape = outline();
    const bool moving = size_.moving() || shape_.moving();
    // The glow is placed when it shows (apply lays out after showing it).
    if (glow_ && glow_->isVisibleTo(content_)) {
        const QRect area = body.toAlignedRect();
        place(glow_, area);
        glow_->setClip(shape.translated(-area.topLeft()));
    }
    const QRect edgeArea = shape.boundingRect().adjusted(-edgeRoom, -edgeRoom, edgeRoom, edgeRoom).toAlignedRect();
    const QPainterPath edgeShape = shape.translated(-edgeArea.topLeft());
    // Like the layers, the rim skips the steps that move it unseen (its area, in whole pixels,
    // would change as the outline swings round its place).
    const bool edgeChanged = moving
        ? outlineMoved(edgeLook_->shape().translated(edgeLook_->pos()), shape, unseen / devicePixelRatioF())
        : edgeArea != edgeLook_->geometry() || edgeLook_->shape() != edgeShape;
    if (edgeChanged || moving != edgeMoving_) {
        edgeLook_->setGeometry(edgeArea);
        edgeLook_->setShape(edgeShape, moving);
        edgeMoving_ = moving;
    }
    if (closed_)
        place(closed_, QRectF(centre - size.width() / 2, 0, size.width(), size.height()).toAlignedRect());
    if (open_)
        place(open_, QRectF(centre - openSize_.width() / 2, 0, openSize_.width(), openSize_.height()).toAlignedRect());
    if (corners_)
        corners_->move(int(std::round(body.right() - 26 - corners_->width())),
            int(std::round(cornerTop(state_.hasNotch(), state_.notch().height()))));
    if (menu_)
        menu_->place(centre, size.height() + 8);
    if (gallery_)
        gallery_->move(int(std::round(centre - gallery_->width() / 2.0)), int(std::round(size.height() + 30)));
    if (carried_)
        carried_->centreAt(state_.liftOrigin + QPointF(state_.liftOffset().width(), state_.liftOffset().height()));
    followLayers(content_);
    followLayers(this);
    // Everything inside is cut to the outline, at rest too: the glow fills the whole body and
    // would spill over the ears and the rounded bottom corners. A mask is whole pixels, so it
    // reaches a pixel past the outline; the glow, which does reach the edge, cuts itself
    // smoothly to the outline.
    // The cut changes only with the whole pixels of the outline, not with each step of a spring.
    const QPolygon pixels = shape.toFillPolygon().toPolygon();
    if (pixels != clipOutline_) {
        clipOutline_ = pixels;
        clip_ = clipRegion(pixels);
    }
    clipPieces(clip_);
    if (layersChanged())
        repaintLayers();
    Q_EMIT outlineChanged();
    Q_EMIT drawnChanged();
}

void NotchRoot::clipPieces(const QRegion& clip)
{
    // Each piece is masked, not the screen-wide content: a changed mask repaints what it no
    // longer covers, and for the content that would be nearly the whole window every frame.
    clip_ = clip;
    Places places;
    const QObjectList children = content_->children();
    for (QObject* child : children)
        if (auto* piece = qobject_cast<QWidget*>(child))
            places.append({piece, piece->geometry()});
    // As the outline comes to rest it moves by less than a pixel for many frames.
    if (clip == cutClip_ && places == cutPlaces_)
        return;
    cutClip_ = clip;
    cutPlaces_ = places;
    // A picture coming in or going out lies over its piece: pieces in one place share one cut.
    QVarLengthArray<std::pair<QRect, QRegion>, 8> cuts;
    for (const auto& [piece, place] : places) {
        // A copy, since clang 14 cannot capture a structured binding.
        const QRect at = place;
        auto made = std::find_if(cuts.begin(), cuts.end(), [&](const auto& cut) { return cut.first == at; });
        if (made == cuts.end()) {
            // An empty mask would mean no mask: a piece wholly outside keeps a pixel outside itself.
            const QRegion cut = (clip & place).translated(-place.topLeft());
            cuts.append({place, cut.isEmpty() ? QRegion(-1, -1, 1, 1) : cut});
            made = cuts.end() - 1;
        }
        piece->setMask(made->second);
    }
}

void NotchRoot::childEvent(QChildEvent* event)
{
    QWidget::childEvent(event);
    // Only the child itself is touched: the first children come while this is being made.
    if (event->added())
        event->child()->installEventFilter(this);
    if (event->added() || event->removed())
        Q_EMIT drawnChanged();
}

bool NotchRoot::eventFilter(QObject* watched, QEvent* event)
{
    if (watched->parent() == this) {
        switch (event->type()) {
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
        case QEvent::Move:
        case QEvent::Resize:
            Q_EMIT drawnChanged();
            break;
        default:
            break;
        }
    }
    if (watched == content_ && event->type() == QEvent::ChildAdded) {
        // The new piece may sit where a deleted one was, at its address.
        cutPlaces_.clear();
        QMetaObject::invokeMethod(this, [this, content = QPointer<QWidget>(content_)] {
            if (content && content == content_)
                clipPieces(clip_);
        }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

QRect NotchRoot::layersBounds() const
{
    // Room for the shadow's reach below and beside the island.
    return outline().boundingRect().adjusted(-24, 0, 24, 32).toAlignedRect();
}

bool NotchRoot::outlineMoved(const QPainterPath& from, const QPainterPath& to, double tolerance)
{
    if (from.elementCount() != to.elementCount())
        return true;
    for (int i = 0; i < from.elementCount(); ++i) {
        const QPainterPath::Element a = from.elementAt(i);
        const QPainterPath::Element b = to.elementAt(i);
        if (a.type != b.type || std::abs(a.x - b.x) >= tolerance || std::abs(a.y - b.y) >= tolerance)
            return true;
    }
    return false;
}

bool NotchRoot::layersChanged() const
{
    // The last steps of a spring move the island by less than anyone can see; they are not
    // drawn, and the island is drawn exactly once it comes to rest.
    const bool moving = layersMoving();
    if (moving != drawnMoving_)
        return true;
    if (!moving)
        return layersBounds() != drawn_ || drawnOutline_ != outline() || drawnShadow_ != shadow_.value()
            || drawnFill_ != fill_.value() || drawnGlass_ != glass_.value();
    // The bounds are whole pixels: an outline swinging unseen round its place would cross one.
    const auto moved = [](double from, double to) { return std::abs(from - to) >= 1.0 / 1024; };
    return outlineMoved(drawnOutline_, outline(), unseen / devicePixelRatioF()) || moved(drawnShadow_, shadow_.value())
        || moved(drawnFill_, fill_.value()) || moved(drawnGlass_, glass_.value());
}

void NotchRoot::repaintLayers()
{
    const QRect now = layersBounds();
    update(QRegion(drawn_) + now);
    drawn_ = now;
    drawnOutline_ = outline();
    drawnMoving_ = layersMoving();
    drawnShadow_ = shadow_.value();
    drawnFill_ = fill_.value();
    drawnGlass_ = glass_.value();
}

bool NotchRoot::layersMoving() const
{
    return size_.moving() || shape_.moving() || shadow_.moving() || fill_.moving() || glass_.moving();
}

void NotchRoot::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void NotchRoot::contextMenuEvent(QContextMenuEvent* event)
{
    if (Showcase::folder() || !outline().contains(event->pos())) {
        event->ignore();
        return;
    }
    IslandContextMenu::menu(state_, this)->popup(event->globalPos());
}

QRect NotchRoot::plainInside(const QRectF& body, NotchShape::Fitted fitted, double reach, QPointF offset)
{
    // Off the curves of the ears and the bottom corners, and farther than the shadow's reach
    // from the edges it is cast from (the outline moved by `offset`); off the bottom edge.
    const double side = fitted.ear + fitted.radius + reach;
    const QPointF from(body.left() + side, body.top() + offset.y() + reach);
    const QPointF to(body.right() - side, std::min(body.bottom() + offset.y() - reach, body.bottom() - 1));
    // Whole points, so that the part left out of the layers and the part filled meet exactly.
    const QPoint start(int(std::ceil(from.x())), int(std::ceil(from.y())));
    const QPoint end(int(std::floor(to.x())), int(std::floor(to.y())));
    return end.x() > start.x() && end.y() > start.y() ? QRect(start, end - QPoint(1, 1)) : QRect();
}

QColor NotchRoot::stackedAt(double at, double glass, double fill, double level, double shade)
{
    return stacked(GlassSurface::layers(level, at), glass, fill, shade);
}

QColor NotchRoot::stacked(const QList<QColor>& layers, double glass, double fill, double shade)
{
    // Premultiplied colour, each layer laid over the ones under it.
    double r = 0, g = 0, b = 0, a = shade;
    const auto over = [&](const QColor& colour, double opacity) {
        const double alpha = colour.alphaF() * opacity;
        r = colour.redF() * alpha + r * (1 - alpha);
        g = colour.greenF() * alpha + g * (1 - alpha);
        b = colour.blueF() * alpha + b * (1 - alpha);
        a = alpha + a * (1 - alpha);
    };
    if (glass > Motion::invisible)
        for (const QColor& layer : layers)
            over(layer, glass);
    if (fill > Motion::invisible)
        over(Qt::black, fill);
    if (a <= 0)
        return QColor::fromRgbF(0, 0, 0, 0);
    return QColor::fromRgbF(float(r / a), float(g / a), float(b / a), float(a));
}

void NotchRoot::paintLayers(QPainter& painter, bool live)
{
    const QPainterPath shape = outline();
    painter.setRenderHint(QPainter::Antialiasing);
    const double shadow = std::clamp(shadow_.value(), 0.0, 1.0);
    const double glass = std::clamp(glass_.value(), 0.0, 1.0);
    const double fill = std::clamp(fill_.value(), 0.0, 1.0);
    const QRectF body = bodyRect();
    // While the island moves its shadow takes the corners and the size down to whole steps of 2
    // points, which its blur hides, so that it is drawn from a few kept blurs instead of a new one
    // every frame (the ears and radius as fitted follow the height when it is low).
    QPainterPath cast = shape;
    NotchShape::Fitted fitted = shape_.valueAt(laidOutAt_).fitted(body.size());
    QRectF castBody = body;
    if (size_.moving() || shape_.moving()) {
        const auto step = [](double value) { return std::floor(value / 2) * 2; };
        castBody = QRectF(body.center().x() - step(body.width()) / 2, 0, step(body.width()), step(body.height()));
        fitted = NotchShape::Fitted{step(fitted.ear), step(fitted.radius)};
        cast = NotchShape{fitted.ear, fitted.radius}.path(castBody);
    }
    const QColor shade = QColor::fromRgbF(0, 0, 0, float(shadow));
    if (!live) {
        if (shadow > Motion::invisible)
            shadowLook_.paint(painter, cast, shade, shadowRadius, shadowOffset);
        if (glass > Motion::invisible) {
            painter.save();
            painter.setClipPath(shape);
            painter.setOpacity(glass);
            GlassSurface::paint(painter, body, config_.usedGlassLevel());
            painter.restore();
        }
        if (fill > Motion::invisible)
            painter.fillPath(shape, QColor::fromRgbF(0, 0, 0, float(fill)));
        return;
    }
    // Drawn live (every frame of a motion), the shadow's plain middle is one colour, and the
    // glass and the fill, which change only down the island, go through the outline as one
    // gradient of their stack instead of each layer in turn under a clip. Over the plain middle
    // the stack and the shadow under it are one gradient too, laid down once.
    const QRect inside = shadow > Motion::invisible
        ? plainInside(castBody.intersected(body), fitted, Shadow::reach(shadowRadius), shadowOffset)
        : QRect();
    if (shadow > Motion::invisible)
        // Band by band round the middle.
        shadowLook_.paint(painter, cast, shade, shadowRadius, shadowOffset, QRegion(layersBounds()) - inside);
    if (glass <= Motion::invisible && fill <= Motion::invisible) {
        for (const QRect& slice : Slices::rows(inside, painter))
            painter.fillRect(slice, shade);
        return;
    }
    const double level = config_.usedGlassLevel();
    // Stops every twentieth of the height hold those of the shade and the sheen. They are made
    // anew each frame the strengths change; the glass's layers only with its level.
    if (layersLevel_ != level) {
        layersLevel_ = level;
        for (size_t i = 0; i < layers_.size(); ++i)
            layers_[i] = GlassSurface::layers(level, double(i) / layerSteps);
    }
    const auto stops = [&](double under) {
        QGradientStops made;
        made.reserve(qsizetype(layers_.size()));
        for (size_t i = 0; i < layers_.size(); ++i)
            made.append({double(i) / layerSteps, stacked(layers_[i], glass, fill, under)});
        return made;
    };
    if (stack_.glass != glass || stack_.fill != fill || stack_.level != level)
        stack_ = {glass, fill, level, -1, stops(0), {}};
    if (!inside.isEmpty() && stack_.shade != shadow) {
        stack_.shade = shadow;
        stack_.shaded = stops(shadow);
    }
    QLinearGradient stack(body.topLeft(), body.bottomLeft());
    stack.setStops(stack_.alone);
    if (inside.isEmpty()) {
        painter.fillPath(shape, stack);
        return;
    }
    // The middle is whole points inside the outline: a hole in it, filled apart.
    QPainterPath around = shape;
    around.setFillRule(Qt::OddEvenFill);
    around.addRect(inside);
    painter.fillPath(around, stack);
    QLinearGradient shaded = stack;
    shaded.setStops(stack_.shaded);
    for (const QRect& slice : Slices::rows(inside, painter))
        painter.fillRect(slice, shaded);
}

void NotchRoot::showEdge()
{
    const double edge = std::clamp(edge_.value(), 0.0, 1.0);
    edgeLook_->setOpacity(edge);
    edgeLook_->setVisible(edge > Motion::invisible);
}

void NotchRoot::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (layersMoving()) {
        paintLayers(painter, true);
        return;
    }
    // At rest the island's layers are drawn once into a picture and the picture is reused.
    const double ratio = painter.device()->devicePixelRatioF();
    const Layers key{outline(), shadow_.value(), fill_.value(), glass_.value(), config_.usedGlassLevel(), ratio};
    if (!(rests_[0].key == key)) {
        std::swap(rests_[0], rests_[1]);
        if (!(rests_[0].key == key)) {
            ++restsDrawn_;
            Rest& rest = rests_[0];
            rest.key = key;
            rest.area = layersBounds();
            rest.picture = QImage(rest.area.size() * ratio, QImage::Format_ARGB32_Premultiplied);
            rest.picture.setDevicePixelRatio(ratio);
            rest.picture.fill(Qt::transparent);
            QPainter picture(&rest.picture);
            picture.translate(-rest.area.topLeft());
            paintLayers(picture, false);
        }
    }
    const Rest& rest = rests_[0];
    if (DevicePixels::scale(painter) != ratio || ratio != std::floor(ratio)) {
        painter.drawImage(rest.area.topLeft(), rest.picture);
        return;
    }
    // A repaint over the resting island (a number rolling inside it) copies only the rows it
    // exposes, in slices that Qt blends on this thread.
    for (const QRect& part : event->region()) {
        for (const QRect& slice : Slices::rows(part & rest.area, painter))
            painter.drawImage(slice, rest.picture,
                QRectF(QPointF(slice.topLeft() - rest.area.topLeft()) * ratio, QSizeF(slice.size()) * ratio));
    }
}
