/*
 * Turns symbol names into filled vector outlines and paints them. A name is looked up in a fixed
 * table that describes it as icon font glyphs, hand-drawn paths and speaker waves; these are built
 * into a list of pieces for a given weight, with layers cutting into the ones beneath. The pieces
 * are cached per name and weight, without colour or size, so one build serves every later drawing.
 * Painting scales them into the box and picks each piece's colour from its tint and wave level. A
 * name that can't be built comes out as a crossed box.
 */
#include "Kit/Symbols.h"

#include <QHash>
#include <QPainter>
#include <QPainterPathStroker>
#include <QRawFont>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Symbols are built on a 24-unit grid, like the font's own design grid, at ten times that size so
// that the curves the outline operations flatten stay smooth when drawn large.
constexpr double grid = 240;
// Path units to one grid unit, here 10: a layer placed at x = 5 starts at 50 in the built path.
constexpr double unit = grid / 24;

// What a layer stands for in a multicolour look; without that look tinted() gives all three the
// caller's colour.
enum class Tint { primary, sun, rain };

// How a layer treats the layers listed before it. Later ones are untouched, so the order in the
// table decides what cuts into what.
enum class Mode {
    draw,
    // clears a thin gap round itself in the layers below, then draws: a cloud in front of the sun
    apart,
    // clears its own shape from the layers below and draws nothing: the arrows in a filled circle
    hole,
};

// The table fills this in by position, so adding or moving a member changes the meaning of its
// entries.
struct Layer {
    char16_t glyph;                  // a Material Icons code point
    QRectF place = {0, 0, 24, 24};   // where the glyph's 24-unit square goes on the symbol's grid
    Tint tint = Tint::primary;
    Mode mode = Mode::draw;
    int quarterTurns = 0;            // clockwise
    bool mirrored = false;
};

// What a table entry describes. build() adds the layers first, then the filled shape, the stroked
// lines and the waves, and only the layers can cut into what came before.
struct Symbol {
    Symbol() = default;
    Symbol(std::vector<Layer> glyphs, int levels = 0) : layers(std::move(glyphs)), waves(levels) {}

    std::vector<Layer> layers;
    int waves = 0;                   // speaker waves drawn in levels after the layers
    // Drawn by us on the 24-unit grid, for symbols the font has only in another form: lines
    // stroked at the symbol's weight, and shapes filled.
    QPainterPath lines;
    QPainterPath shape;
};

// Material Icons code points.
enum : char16_t {
    accessTimeFilled = 0xefd6, acUnit = 0xeb3b, add = 0xe145, airplay = 0xe055, allInbox = 0xe97f,
    apps = 0xe5c3, arrowDownward = 0xe5db, article = 0xef42, assignment = 0xe85d, autoAwesome = 0xe65f,
    battery5Bar = 0xebd4, batteryFull = 0xe1a4, bolt = 0xea0b, brush = 0xe3ae, calendarToday = 0xe935,
    chatBubble = 0xe0ca, check = 0xe5ca, checkCircle = 0xe86c, checkCircleOutline = 0xe92d,
    chevronLeft = 0xe5cb, chevronRight = 0xe5cc, circle = 0xef4a, close = 0xe5cd,
    closeFullscreen = 0xf1cf, cloud = 0xe2bd, coffee = 0xefef, contentPaste = 0xe14f,
    cropOriginal = 0xe3c4, developerBoard = 0xe30d, earbuds = 0xf003, email = 0xe0be,
    emergency = 0xe1eb, expandMore = 0xe5cf, filterNone = 0xe3e0, foggy = 0xe818,
    folder = 0xe2c7, formatAlignLeft = 0xe236, graphicEq = 0xe1b8, gridView = 0xe9b0,
    headphones = 0xf01f, hive = 0xeaa6, home = 0xe88a, image = 0xe3f4, inbox = 0xe156, info = 0xe88e,
    insertDriveFile = 0xe24d, keyboard = 0xe312, laptop = 0xe31e, link = 0xe157,
    lock = 0xe897, memory = 0xe322, modeNight = 0xf036, moveToInbox = 0xe168, musicNote = 0xe405,
    nearMe = 0xe569, northEast = 0xf1e1, notifications = 0xe7f4, palette = 0xe40a, pause = 0xe034,
    permPhoneMsg = 0xe8a8, phone = 0xe0cd, photoCamera = 0xe412, photoLibrary = 0xe413,
    playArrow = 0xe037, playCircle = 0xe1c4, portrait = 0xe416, radioButtonUnchecked = 0xe836,
    remove = 0xe15b, replay = 0xe042, schedule = 0xe8b5, search = 0xe8b6, send = 0xe163,
    sensors = 0xe51e, settings = 0xe8b8, shield = 0xe9e0, speaker = 0xe32d, sportsEsports = 0xea28,
    star = 0xe838, stop = 0xe047, storage = 0xe1db, terminal = 0xeb8e, theaters = 0xe8da,
    timer = 0xe425, tv = 0xe333, verifiedUser = 0xe8e8, verticalAlignBottom = 0xe258,
    videocam = 0xe04b, volumeMute = 0xe04e, volumeOff = 0xe04f, warning = 0xe002, waterDrop = 0xe798,
    wbSunny = 0xe430, webAsset = 0xe069, wifi = 0xe63e, wifiNoInternet = 0xf066,
};

// The glyph with every default: the whole 24-unit square, in the caller's colour, neither turned
// nor mirrored.
Symbol one(char16_t glyph)
{
    return {{{glyph}}};
}

// A symbol without layers, which therefore doesn't depend on the icon font being installed.
Symbol drawn(QPainterPath lines, QPainterPath shape = {})
{
    Symbol symbol;
    symbol.lines = std::move(lines);
    symbol.shape = std::move(shape);
    return symbol;
}

// The outlined house: roof, walls and door (the font has only the filled one).
QPainterPath houseLines()
{
    QPainterPath path;
    path.moveTo(2.8, 11.2);
    path.lineTo(12, 3.4);
    path.lineTo(21.2, 11.2);
    // The walls start just under the roof line, which passes x = 5.4 at about y = 9.0, so the
    // strokes overlap there and leave no gap.
    path.moveTo(5.4, 9.2);
    path.lineTo(5.4, 20);
    path.lineTo(18.6, 20);
    path.lineTo(18.6, 9.2);
    path.moveTo(9.9, 20);
    path.lineTo(9.9, 14.2);
    path.lineTo(14.1, 14.2);
    path.lineTo(14.1, 20);
    return path;
}

// The open tray: a box with slanted upper sides and the dip of its mouth across.
QPainterPath trayLines()
{
    QPainterPath path;
    path.moveTo(7, 5);
    path.lineTo(17, 5);
    path.lineTo(20.8, 12.6);
    path.lineTo(20.8, 17.4);
    path.quadTo(20.8, 19.2, 19, 19.2);
    path.lineTo(5, 19.2);
    path.quadTo(3.2, 19.2, 3.2, 17.4);
    path.lineTo(3.2, 12.6);
    path.closeSubpath();
    // A second, open subpath for the mouth. It starts and ends at the box's own corners at y =
    // 12.6, so the two strokes join.
    path.moveTo(3.2, 12.6);
    path.lineTo(8.4, 12.6);
    path.cubicTo(8.4, 14.7, 10, 16, 12, 16);
    path.cubicTo(14, 16, 15.6, 14.7, 15.6, 12.6);
    path.lineTo(20.8, 12.6);
    return path;
}

// Four points with the sides drawn in between them.
QPainterPath sparkleShape()
{
    QPainterPath path;
    path.moveTo(12, 2);
    // The control point close to the centre pulls the side inwards: its middle lies at (15, 9),
    // where a straight side would have (17, 7).
    path.quadTo(13, 11, 22, 12);
    path.quadTo(13, 13, 12, 22);
    path.quadTo(11, 13, 2, 12);
    path.quadTo(11, 11, 12, 2);
    path.closeSubpath();
    return path;
}

// A cloud over the lower part of the grid with something falling from it.
Symbol cloudWith(std::vector<Layer> below)
{
    // The cloud is raised by 3 units to make room below.
    Symbol symbol{{{cloud, {0, -3, 24, 24}}}};
    for (Layer& layer : below) {
        // Whatever mode the layer came with is replaced, so each one cuts a gap into the cloud and
        // into the layers before it.
        layer.mode = Mode::apart;
        symbol.layers.push_back(layer);
    }
    return symbol;
}

const QHash<QString, Symbol>& table()
{
    // Built on the first call and kept for the rest of the run, so iterators into it stay valid
    // for the callers.
    static const QHash<QString, Symbol> symbols = {
        {"airplayaudio", one(airplay)},
        {"airpods", one(earbuds)},
        {"airpodsmax", one(headphones)},
        {"airpodspro", one(earbuds)},
        {"applelogo", one(apps)},
        {"arrow.counterclockwise", one(replay)},
        {"arrow.down", one(arrowDownward)},
        {"arrow.down.right.and.arrow.up.left", one(closeFullscreen)},
        {"arrow.down.right.and.arrow.up.left.circle.fill",
            {{{circle}, {closeFullscreen, {5, 5, 14, 14}, Tint::primary, Mode::hole}}}},
        {"arrow.down.to.line", one(verticalAlignBottom)},
        {"arrow.up.right", one(northEast)},
        {"asterisk", one(emergency)},
        {"battery.100percent", {{{batteryFull, {0, 0, 24, 24}, Tint::primary, Mode::draw, 1}}}},
        {"battery.75percent", {{{battery5Bar, {0, 0, 24, 24}, Tint::primary, Mode::draw, 1}}}},
        {"bell.fill", one(notifications)},
        {"bolt.fill", one(bolt)},
        {"calendar", one(calendarToday)},
        {"camera.fill", one(photoCamera)},
        {"checkmark", one(check)},
        {"checkmark.circle", one(checkCircleOutline)},
        {"checkmark.circle.fill", one(checkCircle)},
        {"checkmark.shield.fill", one(verifiedUser)},
        {"chevron.down", one(expandMore)},
        {"chevron.left", one(chevronLeft)},
        {"chevron.right", one(chevronRight)},
        {"circle", one(radioButtonUnchecked)},
        {"circle.hexagongrid.fill", one(hive)},
        {"clock", one(schedule)},
        {"clock.fill", one(accessTimeFilled)},
        {"cloud.bolt.rain.fill",
            cloudWith({{bolt, {7, 11, 12, 12}, Tint::sun}, {waterDrop, {3, 15, 6, 6}, Tint::rain},
                {waterDrop, {16, 15, 6, 6}, Tint::rain}})},
        {"cloud.drizzle.fill",
            cloudWith({{waterDrop, {4, 16, 4, 4}, Tint::rain}, {waterDrop, {10, 18, 4, 4}, Tint::rain},
                {waterDrop, {16, 16, 4, 4}, Tint::rain}})},
        {"cloud.fill", one(cloud)},
        {"cloud.fog.fill", one(foggy)},
        {"cloud.moon.fill", {{{modeNight, {9, 0, 15, 15}}, {cloud, {-1, 4, 21, 21}, Tint::primary, Mode::apart}}}},
        {"cloud.rain.fill",
            cloudWith({{waterDrop, {3, 14, 7, 7}, Tint::rain}, {waterDrop, {8.5, 16, 7, 7}, Tint::rain},
                {waterDrop, {14, 14, 7, 7}, Tint::rain}})},
        {"cloud.snow.fill",
            cloudWith({{acUnit, {3, 15, 7, 7}}, {acUnit, {8.5, 17, 7, 7}}, {acUnit, {14, 15, 7, 7}}})},
        {"cloud.sun.fill",
            {{{wbSunny, {8, 0, 16, 16}, Tint::sun}, {cloud, {-1, 4, 21, 21}, Tint::primary, Mode::apart}}}},
        {"cpu.fill", one(memory)},
        {"cup.and.saucer.fill", one(coffee)},
        {"cursorarrow", {{{nearMe, {0, 0, 24, 24}, Tint::primary, Mode::draw, 0, true}}}},
        {"doc.fill", one(insertDriveFile)},
        {"doc.on.clipboard", one(contentPaste)},
        {"doc.on.clipboard.fill", one(assignment)},
        {"doc.richtext", one(article)},
        {"dot.radiowaves.left.and.right", one(sensors)},
        {"envelope.fill", one(email)},
        {"exclamationmark.triangle.fill", one(warning)},
        {"film", one(theaters)},
        {"folder.fill", one(folder)},
        {"gamecontroller.fill", one(sportsEsports)},
        {"gearshape.fill", one(settings)},
        {"headphones", one(headphones)},
        {"hifispeaker.fill", one(speaker)},
        {"house", drawn(houseLines())},
        {"house.fill", one(home)},
        {"info", one(info)},
        {"internaldrive.fill", one(storage)},
        {"keyboard", one(keyboard)},
        {"laptopcomputer", one(laptop)},
        {"link", one(link)},
        {"lock.fill", one(lock)},
        {"lock.shield.fill", {{{shield}, {lock, {6.5, 6, 11, 11}, Tint::primary, Mode::hole}}}},
        {"magnifyingglass", one(search)},
        {"memorychip.fill", one(developerBoard)},
        {"message.fill", one(chatBubble)},
        {"minus", one(remove)},
        {"moon.stars.fill",
            {{{modeNight, {0, 3, 21, 21}}, {star, {14, 1, 9, 9}, Tint::primary, Mode::apart},
                {star, {18, 10, 5, 5}, Tint::primary, Mode::apart}}}},
        {"music.note", one(musicNote)},
        {"paintbrush.fill", one(brush)},
        {"paintpalette.fill", one(palette)},
        {"paperplane.fill", one(send)},
        {"pause.fill", one(pause)},
        {"person.crop.rectangle", one(portrait)},
        {"phone.bubble.fill", one(permPhoneMsg)},
        {"phone.fill", one(phone)},
        {"photo", one(cropOriginal)},
        {"photo.fill", one(image)},
        {"photo.stack", one(photoLibrary)},
        {"play.circle.fill", one(playCircle)},
        {"play.fill", one(playArrow)},
        {"plus", one(add)},
        {"rectangle.topthird.inset.filled", one(webAsset)},
        {"sparkle", drawn({}, sparkleShape())},
        {"sparkles", one(autoAwesome)},
        {"speaker.slash.fill", one(volumeOff)},
        {"speaker.wave.2.fill", {{{volumeMute, {-4, 0, 24, 24}}}, 2}},
        {"speaker.wave.3.fill", {{{volumeMute, {-5, 0, 24, 24}}}, 3}},
        {"square.grid.2x2", one(gridView)},
        {"square.grid.2x2.fill",
            {{{stop, {-1, -1, 16, 16}}, {stop, {9, -1, 16, 16}}, {stop, {-1, 9, 16, 16}}, {stop, {9, 9, 16, 16}}}}},
        {"square.stack.3d.down.right", one(filterNone)},
        {"star.fill", one(star)},
        {"sun.max.fill", {{{wbSunny, {0, 0, 24, 24}, Tint::sun}}}},
        {"terminal", one(terminal)},
        {"terminal.fill", one(terminal)},
        {"text.alignleft", one(formatAlignLeft)},
        {"timer", one(timer)},
        {"tray", drawn(trayLines())},
        {"tray.and.arrow.down.fill", one(moveToInbox)},
        {"tray.fill", one(inbox)},
        {"tray.full.fill", one(allInbox)},
        {"tv", one(tv)},
        {"waveform", one(graphicEq)},
        {"web.camera", one(videocam)},
        {"wifi", one(wifi)},
        {"wifi.exclamationmark", one(wifiNoInternet)},
        {"xmark", one(close)},
    };
    return symbols;
}

QColor tinted(Tint tint, const QColor& primary, bool multicolor)
{
    if (!multicolor || tint == Tint::primary)
        return primary;
    QColor color = tint == Tint::sun ? QColor::fromRgbF(1.0, 0.8, 0.0) : QColor::fromRgbF(0.25, 0.62, 1.0);
    // Keeps the caller's opacity, so a multicolour symbol fades as a whole.
    color.setAlphaF(primary.alphaF());
    return color;
}

// How far heavier weights push the outline out, in grid units.
double grow(QFont::Weight weight)
{
    // Tested from the heaviest down, so a weight between two steps takes the lower one: 650 passes
    // only the DemiBold and Medium limits and gets 0.3.
    if (weight >= QFont::Black)
        return 0.75;
    if (weight >= QFont::ExtraBold)
        return 0.6;
    if (weight >= QFont::Bold)
        return 0.45;
    if (weight >= QFont::DemiBold)
        return 0.3;
    if (weight >= QFont::Medium)
        return 0.15;
    return 0;
}

// Pushes the outline out by `by` grid units all round; zero or less returns the path as it is.
QPainterPath widened(const QPainterPath& path, double by)
{
    if (by <= 0)
        return path;
    QPainterPathStroker stroker;
    // The stroke is centred on the outline, so only half of it lies outside: for 0.3 it is 6 path
    // units wide and adds 3.
    stroker.setWidth(2 * by * unit);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    return path.united(stroker.createStroke(path)).simplified();
}

// Turns lines into the outline of their stroke, `width` in grid units, so that they can be filled
// like the glyphs.
QPainterPath stroked(const QPainterPath& path, double width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width * unit);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    return stroker.createStroke(path);
}

// One part of a finished symbol, filled in a single colour when painted. Colour and opacity are
// left out because the cache shares pieces between callers.
struct Piece {
    QPainterPath path;   // on the 240-unit grid
    Tint tint = Tint::primary;
    int wave = 0;        // the level this piece shows, 0 for none
};

// The icon font, loaded once at the first use. If that fails the font stays invalid for the rest
// of the run and no outline is given.
class IconFont {
public:
    static IconFont& shared()
    {
        static IconFont font;
        return font;
    }

    bool loaded() const { return raw_.isValid(); }

    // The glyph's outline on the 240-unit grid; empty when the font lacks it.
    std::optional<QPainterPath> outline(char16_t codePoint) const
    {
        if (!loaded())
            return std::nullopt;
        // Index 0 is the font's own sign for a missing character, which must not pass for the
        // icon; anything but a single glyph is refused too.
        const QList<quint32> indexes = raw_.glyphIndexesForString(QString(QChar(codePoint)));
        if (indexes.size() != 1 || indexes.front() == 0)
            return std::nullopt;
        // At a pixel size of 240 the glyph's 24-unit square comes out 240 wide, which is the scale
        // placement() expects.
        QPainterPath path = raw_.pathForGlyph(indexes.front());
        if (path.isEmpty())
            return std::nullopt;
        // The font draws its 24-unit square standing on the baseline.
        path.translate(0, raw_.ascent());
        return path;
    }

private:
    IconFont()
    {
        // The file at its fixed path is tried first, then whatever the system's font lookup finds
        // under the family name.
        raw_ = QRawFont(QStringLiteral(
            "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"), grid);
        if (!raw_.isValid())
            raw_ = QRawFont::fromFont(QFont(QStringLiteral("Material Icons")));
        // A lookup by name can answer with a substitute family, where these code points would show
        // unrelated glyphs or none, so a font of another name is dropped.
        if (raw_.isValid() && raw_.familyName() != QLatin1String("Material Icons"))
            raw_ = QRawFont();
        // The lookup yields a font at the QFont's own size, so the size is set here for both ways
        // of loading.
        if (raw_.isValid())
            raw_.setPixelSize(grid);
    }

    QRawFont raw_;
};

// Maps a glyph's 240-unit square onto the layer's place. The calls read backwards: a point is
// first moved so that the glyph's centre is the origin, then mirrored, turned, scaled and moved to
// the centre of the place.
QTransform placement(const Layer& layer)
{
    const QRectF place(layer.place.x() * unit, layer.place.y() * unit, layer.place.width() * unit,
        layer.place.height() * unit);
    QTransform transform;
    transform.translate(place.center().x(), place.center().y());
    // For a place of {5, 5, 14, 14} the scale is 140 / 240, so the glyph's left edge goes from
    // -120 to -70 and, about the centre at 120, lands on 50.
    transform.scale(place.width() / grid, place.height() / grid);
    transform.rotate(90.0 * layer.quarterTurns);
    if (layer.mirrored)
        transform.scale(-1, 1);
    transform.translate(-grid / 2, -grid / 2);
    return transform;
}

QPainterPath crossedBox(double by)
{
    QPainterPath lines;
    lines.addRect(QRectF(4, 4, 16, 16));
    lines.moveTo(4, 4);
    lines.lineTo(20, 20);
    lines.moveTo(20, 4);
    lines.lineTo(4, 20);
    return stroked(QTransform::fromScale(unit, unit).map(lines), 1.6 + 2 * by);
}

// The speaker's sound waves: arcs about the cone's mouth, one per level.
QPainterPath wave(int level, double by)
{
    const QPointF mouth(10.5, 12);
    // Radii of 5.8, 9 and 12.2 for levels 1 to 3, evenly spaced by 3.2.
    const double radius = 2.6 + 3.2 * level;
    QPainterPath arc;
    const QRectF circle(mouth.x() - radius, mouth.y() - radius, 2 * radius, 2 * radius);
    // Sets the starting point on the arc; without it arcTo() would draw a line there from the
    // path's origin.
    arc.arcMoveTo(circle, 42);
    // Angles count counter-clockwise from three o'clock, so this runs clockwise from 42° above the
    // horizontal to 42° below it, opening to the right.
    arc.arcTo(circle, 42, -84);
    return stroked(QTransform::fromScale(unit, unit).map(arc), 2 + 2 * by);
}

// Builds the pieces from bottom to top at the given weight. An empty result means that a glyph was
// missing: the whole symbol is given up instead of being shown without one of its layers.
std::vector<Piece> build(const Symbol& symbol, QFont::Weight weight)
{
    const double by = grow(weight);
    std::vector<Piece> pieces;
    for (const Layer& layer : symbol.layers) {
        const std::optional<QPainterPath> outline = IconFont::shared().outline(layer.glyph);
        if (!outline)
            return {};
        // Widened after it is placed, so a small layer gains the same thickness as a full-size
        // one.
        const QPainterPath shape = widened(placement(layer).map(*outline), by);
        if (layer.mode != Mode::draw) {
            // The shape is already widened for the weight, so the gap of 1.2 units stays the same
            // at every weight.
            const QPainterPath clear = layer.mode == Mode::apart ? widened(shape, 1.2) : shape;
            for (Piece& piece : pieces)
                piece.path = piece.path.subtracted(clear);
        }
        // A hole has done its work by cutting and leaves no piece of its own.
        if (layer.mode != Mode::hole)
            pieces.push_back({shape, layer.tint});
    }
    const QTransform onGrid = QTransform::fromScale(unit, unit);
    if (!symbol.shape.isEmpty())
        pieces.push_back({widened(onGrid.map(symbol.shape), by)});
    // The stroke grows on both sides, hence twice the amount: at Bold it is 1.7 + 0.9 = 2.6 units
    // wide.
    if (!symbol.lines.isEmpty())
        pieces.push_back({stroked(onGrid.map(symbol.lines), 1.7 + 2 * by)});
    // Each wave is a piece of its own and carries its level, so that paint() can light or dim it
    // without building again.
    for (int level = 1; level <= symbol.waves; ++level)
        pieces.push_back({wave(level, by), Tint::primary, level});
    return pieces;
}

// The pieces of a symbol at a weight, built on the first request and never empty. They are
// returned by value, so a later insertion that rearranges the cache can't disturb a caller's list.
std::vector<Piece> pieces(const QString& name, QFont::Weight weight)
{
    static QHash<QString, std::vector<Piece>> cache;
    const QString key = name + QLatin1Char('/') + QString::number(static_cast<int>(weight));
    auto found = cache.find(key);
    if (found == cache.end()) {
        const auto symbol = table().constFind(name);
        std::vector<Piece> built = symbol == table().constEnd() ? std::vector<Piece>{} : build(*symbol, weight);
        // An unknown name and a failed build end alike, and the crossed box is cached as well, so
        // neither is tried again.
        if (built.empty())
            built.push_back({crossedBox(grow(weight))});
        found = cache.insert(key, std::move(built));
    }
    return *found;
}

}

namespace Symbols {

// Tells only that the table knows the name; whether the font has its glyphs is for drawable() to
// say.
bool has(const QString& name)
{
    return table().contains(name);
}

QStringList names()
{
    QStringList result = table().keys();
    // The hash gives its keys in no fixed order.
    result.sort();
    return result;
}

bool drawable(const QString& name)
{
    const auto symbol = table().constFind(name);
    if (symbol == table().constEnd())
        return false;
    // True at once for a symbol without layers, such as "house", which is drawn without the font.
    return std::all_of(symbol->layers.begin(), symbol->layers.end(),
        [](const Layer& layer) { return IconFont::shared().outline(layer.glyph).has_value(); });
}

void paint(QPainter& painter, const QString& name, const QRectF& box, const QColor& color, const Look& look)
{
    // The symbol keeps its proportions in the largest square that fits, centred in the box; an
    // empty box draws nothing.
    const double side = std::min(box.width(), box.height());
    if (side <= 0)
        return;
    const double levels = std::clamp(look.variableValue, 0.0, 1.0);
    const std::vector<Piece> parts = pieces(name, look.weight);
    // The highest level present is the number of waves; it stays 0 for symbols without any, where
    // the division by it below is never reached.
    int waves = 0;
    for (const Piece& piece : parts)
        waves = std::max(waves, piece.wave);

    QTransform transform;
    transform.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    // From the 240-unit grid to the box: a side of 48 scales by 0.2.
    transform.scale(side / grid, side / grid);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // With three waves the limits are 0, 1/3 and 2/3, so a value of 0.5 lights two and leaves the
    // third at a quarter of its opacity. The comparison is strict: at 0 none is lit, and with two
    // waves 0.5 lights just the first.
    for (const Piece& piece : parts) {
        QColor fill = tinted(piece.tint, color, look.multicolor);
        // Level k of n lights once the value passes (k - 1) / n; the others stay as faint traces.
        if (piece.wave > 0 && !(levels > double(piece.wave - 1) / waves))
            fill.setAlphaF(fill.alphaF() * 0.25);
        painter.setBrush(fill);
        // The path is mapped into a copy, so the cached outline keeps its grid coordinates.
        painter.drawPath(transform.map(piece.path));
    }
    painter.restore();
}

QPixmap pixmap(const QString& name, double side, const QColor& color, double devicePixelRatio, const Look& look)
{
    // Rounded up so the last partly covered pixel is kept: a side of 15 at a ratio of 1.25 is
    // 18.75 and gives 19 pixels.
    const int pixels = static_cast<int>(std::ceil(side * devicePixelRatio));
    QPixmap result(pixels, pixels);
    // Set before the painter is opened, so that paint() works in the same units as `side` and not
    // in device pixels.
    result.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap starts with undefined content, and paint() covers only the symbol itself.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    paint(painter, name, QRectF(0, 0, side, side), color, look);
    return result;
}

}
