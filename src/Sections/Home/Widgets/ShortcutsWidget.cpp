/*
 * Lays the chosen applications out as a grid of tiles, with a further tile that opens the chooser
 * while there is room for more. The stored list leads: a tile's badge and the chooser change that
 * list, and the settings' change signal runs sync(), which matches the tiles to it. Tiles whose
 * paths remain are kept and glide to their new cells, new paths get new tiles, and the rest are
 * sent away. The animation sync() runs under decides whether tiles leave gradually or at once.
 */
#include "Sections/Home/Widgets/ShortcutsWidget.h"

#include "Kit/Symbols.h"
#include "Model/AppLanguage.h"
#include "Model/Config.h"
#include "Motion/Motion.h"
#include "Motion/Transaction.h"
#include "Motion/TransitionLayer.h"
#include "Sections/Home/Widgets/Shortcuts.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int columns = 3;
constexpr int cellWidth = 60;
constexpr int cellHeight = 50;
constexpr int columnGap = 8;
constexpr int rowGap = 6;

QColor white(double opacity) { return QColor::fromRgbF(1, 1, 1, float(opacity)); }

// How a tile comes and goes: fading, and growing from (or shrinking to) 0.4 about its centre.
BlurFade tileLook() { return {0, 0, 0.4, {0.5, 0.5}}; }

// The round badge at a tile's corner: a 15-point disc whose hit area reaches 3 points further.
class Badge final : public QAbstractButton {
public:
    Badge(std::function<void()> action, QWidget* parent) : QAbstractButton(parent)
    {
        setFixedSize(21, 21);
        setFocusPolicy(Qt::NoFocus);
        setToolTip(L("Remove", "Убрать").toHtmlEscaped());
        connect(this, &QAbstractButton::clicked, this, std::move(action));
    }

protected:
    bool hitButton(const QPoint& pos) const override
    {
        // The distance is taken from the pixel's middle to the centre at (10.5, 10.5): pixel (0,
        // 10) is 10 away and counts, while the corner (0, 0) is about 14.1 away and does not.
        const QPointF d = QPointF(pos) + QPointF(0.5, 0.5) - QRectF(rect()).center();
        return d.x() * d.x() + d.y() * d.y() <= 10.5 * 10.5;
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF disc(3, 3, 15, 15);
        dip_.apply(painter, disc);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(0.32f, 0.32f, 0.32f));
        painter.drawEllipse(disc);
        painter.setPen(QPen(white(0.25), 0.6));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(disc.adjusted(0.3, 0.3, -0.3, -0.3));
        const double side = Symbols::side(7);
        Symbols::paint(painter, QStringLiteral("xmark"), QRectF(disc.center() - QPointF(side, side) / 2, QSizeF(side, side)),
            Qt::white, {QFont::Black});
    }

private:
    PressedLook dip_{this};
};

// The tile that opens the chooser: a dashed rounded square with a plus.
class AddTile final : public QAbstractButton {
public:
    explicit AddTile(QWidget* parent) : QAbstractButton(parent)
    {
        setFixedSize(cellWidth, cellHeight);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setToolTip(L("Add an app", "Добавить приложение").toHtmlEscaped());
        connect(this, &QAbstractButton::clicked, this, [] { Shortcuts::choose(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF square(QRectF(rect()).center() - QPointF(19, 19), QSizeF(38, 38));
        dip_.apply(painter, square);
        QPen dash(white(0.28), 1.2);
        // Dash lengths are counted in pen widths, so 4 / 1.2 gives dashes and gaps of 4 points.
        dash.setDashPattern({4 / 1.2, 4 / 1.2});
        painter.setPen(dash);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(square.adjusted(0.6, 0.6, -0.6, -0.6), 9.4, 9.4);
        const double side = Symbols::side(15);
        Symbols::paint(painter, QStringLiteral("plus"), QRectF(square.center() - QPointF(side, side) / 2, QSizeF(side, side)),
            white(0.6), {QFont::DemiBold});
    }

private:
    PressedLook dip_{this};
};

} // namespace

// The icon is looked up once, here, so a tile keeps the one found when it was made.
ShortcutTile::ShortcutTile(Config& config, const QString& path, QWidget* parent)
    : QAbstractButton(parent), config_(config), path_(path), icon_(Shortcuts::icon(path))
{
    setFixedSize(cellWidth, cellHeight);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setToolTip(Shortcuts::name(path).toHtmlEscaped());
    connect(this, &QAbstractButton::clicked, this, [this] { Shortcuts::open(path_); });
    badge_ = new Badge(
        [this] {
            QStringList list = config_.shortcuts();
            // This clears a path that is listed twice as well. The tile does not take itself down:
            // sync() does so when the list changes.
            list.removeAll(path_);
            withAnimation(Motion::soft, [&] { config_.setShortcuts(list); });
        },
        this);
    // The disc lands at x = 43 to 58 and y = 0 to 15 of the tile, its 3-point margin being taken
    // off both ways. As a child the badge is clipped to the tile, so the margin above the disc is
    // lost.
    badge_->move(cellWidth - 2 - 15 - 3, -3);
    badge_->hide();
    // paintEvent() takes the tile's scale and opacity from this value, so a tile made during an
    // animated sync() can grow in.
    shown_.set(1.0);
}

void ShortcutTile::enterEvent(QEnterEvent* event)
{
    setHovered(true);
    QAbstractButton::enterEvent(event);
}

// Moving onto the badge sends the tile no leave event, since the badge is its child, so the badge
// stays up to be clicked.
void ShortcutTile::leaveEvent(QEvent* event)
{
    setHovered(false);
    QAbstractButton::leaveEvent(event);
}

void ShortcutTile::setHovered(bool hovered)
{
    if (hovered_ == hovered)
        return;
    hovered_ = hovered;
    badge_->setVisible(hovered);
    withAnimation(Motion::pop, [&] { lift_.set(hovered ? 1.0 : 0.0); });
}

void ShortcutTile::paintEvent(QPaintEvent*)
{
    const double lift = lift_.value();
    const double shown = shown_.value();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    // One value drives both the fade and the scale, which is 0.7 halfway, matching tileLook().
    // Opacity is clamped in case a curve runs past its ends; the scale follows the curve.
    painter.setOpacity(std::clamp(shown, 0.0, 1.0));
    painter.translate(centre);
    painter.scale(0.4 + 0.6 * shown, 0.4 + 0.6 * shown);
    painter.translate(-centre);
    dip_.apply(painter, QRectF(rect()));
    // A value below zero would give the plate a negative opacity, so it is skipped.
    if (lift > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(white(0.1 * lift));
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
    }
    const double side = 40 * (1 + 0.1 * lift);
    const QRectF box(QRectF(rect()).center() - QPointF(side, side) / 2, QSizeF(side, side));
    if (!icon_.isNull()) {
        const double ratio = painter.device()->devicePixelRatioF();
        // The picture is requested at the size drawn, 40 to 44 points as the tile lifts, rounded
        // up. The source rectangle below counts the picture's own pixels, so at a ratio of 2 up to
        // 88 of them fill 44 points.
        const QPixmap image = icon_.pixmap(QSize(int(std::ceil(side)), int(std::ceil(side))), ratio);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(box, image, QRectF(image.rect()));
        return;
    }
    // No icon anywhere, not even the theme's generic one: a plain rounded square stands in.
    painter.setPen(QPen(white(0.35), 1.2));
    painter.setBrush(white(0.08));
    painter.drawRoundedRect(box.adjusted(4, 4, -4, -4), 8, 8);
}

ShortcutsWidget::ShortcutsWidget(Config& config, QWidget* parent)
    : QWidget(parent), config_(config), add_(new AddTile(this)), addGlide_(add_)
{
    // sync() places the cells by size(), so the size has to be fixed before it is called below.
    setFixedSize(216, 112);
    setAttribute(Qt::WA_TranslucentBackground);
    add_->hide();
    connect(&config_, &Config::changed, this, [this](Config::Key key) {
        if (key == Config::Key::shortcuts)
            withAnimation(Motion::soft, [&] { sync(); });
    });
    sync();
}

// Five cells in 216 × 112 make two rows, a grid of 196 × 106 that starts at (10, 3), with the
// fifth cell at (78, 59). The grid is centred as a whole, so a short row still begins at the left
// column.
QList<QPoint> ShortcutsWidget::cells(int count, QSize size)
{
    const int rows = (count + columns - 1) / columns;
    const int gridWidth = columns * cellWidth + (columns - 1) * columnGap;
    const int gridHeight = rows * cellHeight + std::max(0, rows - 1) * rowGap;
    const int left = (size.width() - gridWidth) / 2;
    const int top = (size.height() - gridHeight) / 2;
    QList<QPoint> list;
    for (int i = 0; i < count; ++i)
        list << QPoint(left + (i % columns) * (cellWidth + columnGap), top + (i / columns) * (cellHeight + rowGap));
    return list;
}

// The order is that of the settings, since the hash has none. A path without a tile yet is passed
// over.
QList<ShortcutTile*> ShortcutsWidget::tiles() const
{
    QList<ShortcutTile*> list;
    for (const QString& path : config_.shortcuts().mid(0, Shortcuts::most))
        if (ShortcutTile* tile = tiles_.value(path))
            if (!list.contains(tile))
                list << tile;
    return list;
}

void ShortcutsWidget::sync()
{
    QStringList shown;
    for (const QString& path : config_.shortcuts().mid(0, Shortcuts::most))
        if (!shown.contains(path))
            shown << path;
    QHash<QString, ShortcutTile*> kept;
    for (const QString& path : std::as_const(shown)) {
        // Taking the kept tiles out leaves in tiles_ just those whose paths are gone, which the
        // next loop sends away.
        ShortcutTile* tile = tiles_.take(path);
        kept.insert(path, tile ? tile : new ShortcutTile(config_, path, this));
    }
    const std::optional<Curve>& curve = Transaction::current();
    for (ShortcutTile* gone : std::as_const(tiles_)) {
        if (curve) {
            TransitionLayer::dismiss(gone, {tileLook(), *curve});
        } else {
            gone->hide();
            // Deletion waits for the event loop, in case the tile is still handling an event of
            // its own.
            gone->deleteLater();
        }
    }
    tiles_ = kept;
    const bool adding = shown.size() < Shortcuts::most;
    // While the add tile is wanted there is one cell more than there are shortcuts, so the last
    // place is its own and the list is not empty.
    const QList<QPoint> places = cells(int(shown.size()) + (adding ? 1 : 0), size());
    for (int i = 0; i < shown.size(); ++i) {
        ShortcutTile* tile = tiles_.value(shown.at(i));
        tile->glide().moveTo(places.at(i));
        tile->show();
    }
    if (adding)
        addGlide_.moveTo(places.last());
    // The add tile's coming or going is played when its presence changes; other syncs just move
    // it.
    if (adding != adding_) {
        adding_ = adding;
        if (curve)
            TransitionLayer::play(add_, {tileLook(), *curve}, adding);
        else
            TransitionLayer::settle(add_, adding);
    }
}

// Gives where a tile is heading, so an answer taken during a glide already describes the final
// layout. A widget that is not among the current tiles, such as one sent away, gives its present
// position.
QPoint ShortcutsWidget::place(const QWidget* tile) const
{
    if (tile == add_)
        return addGlide_.target();
    for (const ShortcutTile* shown : tiles_)
        if (shown == tile)
            return shown->glide().target();
    return tile->pos();
}
