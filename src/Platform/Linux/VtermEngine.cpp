/*
 * Bytes given to feed() run through libvterm's parser and state layers, which call back into the
 * engine; the callbacks write cells into the active screen store with the current pen and set the
 * damage flag, which feed() reports once the write is done. Lines scrolled off the normal screen
 * move into the scroll-back. Reading goes the other way: cell() fetches a raw cell from a store or
 * the scroll-back, then resolves its colours. Keys, pastes, mouse and focus events go into
 * libvterm, and whatever bytes it makes of them leave through the output handler.
 */
#include "Platform/Linux/VtermEngine.h"

#include "Platform/Linux/VtermKeys.h"

#include <algorithm>
#include <utility>

namespace {

constexpr uint32_t continuation = uint32_t(-1); // the right half of a wide character

// The base character followed by its combining marks. An empty cell and the right half of a wide
// character both give a space, so the result is never an empty string.
QString textOf(const VTermScreenCell& cell)
{
    if (cell.chars[0] == 0 || cell.chars[0] == continuation)
        return QStringLiteral(" ");
    QString text;
    // The list ends with a zero only when it is not full, so both conditions are needed. Each code
    // point is converted by itself, and one above U+FFFF becomes a surrogate pair.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
        text += QString::fromUcs4(reinterpret_cast<const char32_t*>(&cell.chars[i]), 1);
    return text;
}

// Colours 16 to 255 as xterm defines them, which is what programs that see
// TERM=xterm-256color expect (the engine's own cube and grey ramp differ).
QColor xtermColor(int index)
{
    // The grey ramp has 24 steps of 10: index 244 gives 8 + 12 * 10 = 128, and 255 gives 238.
    if (index >= 232) {
        const int grey = 8 + (index - 232) * 10;
        return QColor(grey, grey, grey);
    }
    static constexpr int levels[] = {0, 95, 135, 175, 215, 255};
    // The cube is a three-digit number in base 6, red first. Index 208 gives 192, whose digits are
    // 5, 2 and 0, so the colour is (255, 135, 0). An index below 16 would read outside `levels`;
    // resolve() sends only 16 and above here.
    const int cube = index - 16;
    return QColor(levels[cube / 36], levels[cube / 6 % 6], levels[cube % 6]);
}

VTermColor rgb(const QColor& color)
{
    VTermColor result;
    vterm_color_rgb(&result, uint8_t(color.red()), uint8_t(color.green()), uint8_t(color.blue()));
    return result;
}

// `user` is the `this` that the constructor registers with each set of callbacks.
VtermEngine* engineOf(void* user)
{
    return static_cast<VtermEngine*>(user);
}

} // namespace

// libvterm's C callbacks, passed on to the engine and its screen stores.
struct VtermEngine::Callbacks {
    // The pen is stored with the glyph, so a later change of pen leaves cells already written as
    // they are. Returning 1 tells libvterm that the event was handled.
    static int putGlyph(VTermGlyphInfo* info, VTermPos position, void* user)
    {
        VtermEngine* engine = engineOf(user);
        engine->screen().putGlyph(*info, position, engine->pen_);
        engine->damaged_ = true;
        return 1;
    }
    static int putAscii(const char* bytes, int count, VTermPos position, const VTermGlyphInfo* info, void* user)
    {
        VtermEngine* engine = engineOf(user);
        engine->screen().putAscii(bytes, count, position, *info, engine->pen_);
        engine->damaged_ = true;
        return 1;
    }
    static int putChars(const uint32_t chars[], const int widths[], int count, VTermPos position,
        const VTermGlyphInfo* info, void* user)
    {
        VtermEngine* engine = engineOf(user);
        engine->screen().putChars(chars, widths, count, position, *info, engine->pen_);
        engine->damaged_ = true;
        return 1;
    }
    // The positions are not kept, since cursorPosition() asks the state layer for the current one;
    // the move only has to cause a redraw.
    static int moveCursor(VTermPos, VTermPos, int, void* user)
    {
        engineOf(user)->damaged_ = true;
        return 1;
    }
    static int scrollRect(VTermRect rect, int downward, int rightward, void* user)
    {
        VtermEngine* engine = engineOf(user);
        // Only the normal screen's lines go into the scroll-back.
        static const ScreenStore::PushLine none;
        engine->screen().scrollRect(rect, downward, rightward, engine->pen_,
            engine->altScreen_ ? none : engine->push_);
        engine->damaged_ = true;
        return 1;
    }
    static int moveRect(VTermRect destination, VTermRect source, void* user)
    {
        engineOf(user)->screen().moveRect(destination, source);
        engineOf(user)->damaged_ = true;
        return 1;
    }
    static int erase(VTermRect rect, int selective, void* user)
    {
        engineOf(user)->screen().erase(rect, engineOf(user)->pen_, selective != 0);
        engineOf(user)->damaged_ = true;
        return 1;
    }
    // A pen change alone shows nothing on the screen, so neither this nor setPenAttr marks damage.
    static int initPen(void* user)
    {
        engineOf(user)->resetPen();
        return 1;
    }
    static int setPenAttr(VTermAttr attribute, VTermValue* value, void* user)
    {
        engineOf(user)->setPen(attribute, *value);
        return 1;
    }
    static int setTermProp(VTermProp property, VTermValue* value, void* user)
    {
        engineOf(user)->setProperty(property, *value);
        return 1;
    }
    static int resize(int rows, int columns, VTermPos* delta, void* user)
    {
        return engineOf(user)->resizeScreens(rows, columns, delta);
    }
    static int setLineInfo(int row, const VTermLineInfo* info, const VTermLineInfo*, void* user)
    {
        engineOf(user)->screen().setLineInfo(row, *info);
        engineOf(user)->damaged_ = true;
        return 1;
    }
    // A 0 tells libvterm that the sequence was not taken.
    static int osc(const char* command, size_t length, void* user)
    {
        return engineOf(user)->osc(command, length) ? 1 : 0;
    }
    // Carries what libvterm has to say to the program, such as encoded keys and answers to
    // queries. Without an output handler the bytes are dropped.
    static void output(const char* bytes, size_t length, void* user)
    {
        if (const auto& output = engineOf(user)->handlers_.output)
            output(bytes, length);
    }

    // libvterm keeps the address of this table and does not copy it, so it must outlive the
    // terminal; the same holds for `fallbacks`. Events with a null entry are skipped.
    static constexpr VTermStateCallbacks state = {
        .putglyph = putGlyph,
        .movecursor = moveCursor,
        .scrollrect = scrollRect,
        .moverect = moveRect,
        .erase = erase,
        .initpen = initPen,
        .setpenattr = setPenAttr,
        .settermprop = setTermProp,
        .bell = nullptr,
        .resize = resize,
        .setlineinfo = setLineInfo,
        .putascii = putAscii,
        .putchars = putChars,
    };
    // Asked only about sequences that the state layer does not recognise itself.
    static constexpr VTermParserCallbacks fallbacks = {
        .text = nullptr,
        .control = nullptr,
        .escape = nullptr,
        .csi = nullptr,
        .osc = osc,
        .dcs = nullptr,
        .resize = nullptr,
    };
};

std::unique_ptr<TerminalEngine> TerminalEngine::create(int rows, int columns)
{
    return std::make_unique<VtermEngine>(rows, columns);
}

// The stores start with zeroed cells because defaultBlank() needs `state_`, which does not exist
// until the body runs. The callbacks must be registered before the reset, since the reset sets up
// the pen through initPen.
VtermEngine::VtermEngine(int rows, int columns)
    : normal_(rows, columns, VTermScreenCell{})
    , alternate_(rows, columns, VTermScreenCell{})
{
    vt_ = vterm_new(rows, columns);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, Callbacks::output, this);
    state_ = vterm_obtain_state(vt_);
    vterm_state_set_callbacks(state_, &Callbacks::state, this);
    vterm_state_set_unrecognised_fallbacks(state_, &Callbacks::fallbacks, this);
    push_ = [this](const VTermScreenCell* cells, int count, VTermLineInfo info) { pushLine(cells, count, info); };
    pop_ = [this](VTermScreenCell* cells, int count) { return popLine(cells, count); };

    // Until the owner gives its own, default colours are the engine's.
    VTermColor foreground;
    VTermColor background;
    vterm_state_get_default_colors(state_, &foreground, &background);
    foreground_ = toRgb(foreground);
    background_ = toRgb(background);
    vterm_state_reset(state_, 1);
    // Replaces the zeroed cells with blanks in the default colours. The damage flag is then
    // dropped, because what the reset touched is no news to an owner that has drawn nothing yet.
    normal_.clear(defaultBlank());
    alternate_.clear(defaultBlank());
    damaged_ = false;
}

// This frees the state layer as well, so `state_` needs no release of its own.
VtermEngine::~VtermEngine()
{
    vterm_free(vt_);
}

void VtermEngine::feed(const char* bytes, size_t length)
{
    vterm_input_write(vt_, bytes, length);
    // The flag is cleared before the handler runs, so damage caused from inside the handler is not
    // lost.
    if (std::exchange(damaged_, false) && handlers_.damaged)
        handlers_.damaged();
}

// Both stores have the same size, so comparing with the normal one is enough. The stores are not
// resized here: vterm_set_size calls back into resizeScreens(), which does it while libvterm
// adjusts its own state.
void VtermEngine::resize(int rows, int columns)
{
    rows = std::max(rows, 1);
    columns = std::max(columns, 1);
    if (rows == normal_.rows() && columns == normal_.columns())
        return;
    vterm_set_size(vt_, rows, columns);
    if (std::exchange(damaged_, false) && handlers_.damaged)
        handlers_.damaged();
}

// The colours carry libvterm's default marks, which lets resolve() replace them with the owner's
// current defaults when the cell is read.
VTermScreenCell VtermEngine::defaultBlank() const
{
    VTermScreenCell blank = {};
    blank.width = 1;
    vterm_state_get_default_colors(state_, &blank.fg, &blank.bg);
    return blank;
}

// Resizes both stores, the hidden one too, so that a switch of screens finds the right size. Only
// the normal screen trades lines with the scroll-back; the alternate one gets empty functions.
int VtermEngine::resizeScreens(int rows, int columns, VTermPos* delta)
{
    const VTermScreenCell blank = defaultBlank();
    VTermPos cursor;
    vterm_state_get_cursorpos(state_, &cursor);
    const int normalMoved = normal_.resize(rows, columns, altScreen_ ? normal_.rows() - 1 : cursor.row, blank,
        push_, pop_);
    const int alternateMoved = alternate_.resize(rows, columns, altScreen_ ? cursor.row : rows, blank, {}, {});
    // libvterm shifts its cursor by this much, so it has to be the movement of the screen the
    // cursor is on.
    delta->row = altScreen_ ? alternateMoved : normalMoved;
    damaged_ = true;
    return 1;
}

void VtermEngine::reset()
{
    // The reset runs callbacks before it returns, and these may set the fields below; the
    // assignments therefore come after it.
    vterm_state_reset(state_, 1);
    // The engine's reset leaves reverse video on; a fresh terminal has it off.
    feed("\e[?5l", 5);
    altScreen_ = false;
    normal_.clear(defaultBlank());
    alternate_.clear(defaultBlank());
    scrollback_.clear();
    altScreen_ = false;
    reverseScreen_ = false;
    mouseMode_ = MouseMode::none;
    cursorVisible_ = true;
    cursorShape_ = CursorShape::block;
}

// The colours are kept twice: here for resolve(), and in libvterm for the blanks that
// defaultBlank() makes.
void VtermEngine::setDefaultColors(const QColor& foreground, const QColor& background)
{
    foreground_ = foreground;
    background_ = background;
    const VTermColor fg = rgb(foreground);
    const VTermColor bg = rgb(background);
    vterm_state_set_default_colors(state_, &fg, &bg);
}

void VtermEngine::setPalette(const std::array<PaletteColor, 16>& palette)
{
    for (int index = 0; index < 16; ++index) {
        const PaletteColor& entry = palette[size_t(index)];
        // Scales 16 bits to 8, as 65535 / 257 = 255: a channel of 32896 becomes 128.
        const auto channel = [](quint16 value) { return uint8_t(qRound(value / 257.0)); };
        VTermColor color;
        vterm_color_rgb(&color, channel(entry.red), channel(entry.green), channel(entry.blue));
        // The palette lives in libvterm alone. Cells holding an index below 16 are looked up when
        // read, so text already on the screen takes the new colour.
        vterm_state_set_palette_color(state_, index, &color);
    }
}

void VtermEngine::resetPen()
{
    pen_ = defaultBlank();
}

// Changes one attribute of the pen that later glyphs are stored with. Attributes without a case
// are ignored.
void VtermEngine::setPen(VTermAttr attribute, const VTermValue& value)
{
    switch (attribute) {
    case VTERM_ATTR_BOLD:
        pen_.attrs.bold = value.boolean;
        break;
    case VTERM_ATTR_UNDERLINE:
        // The mask keeps the value within the two bits of the cell's field; the font below has
        // four.
        pen_.attrs.underline = unsigned(value.number) & 3;
        break;
    case VTERM_ATTR_ITALIC:
        pen_.attrs.italic = value.boolean;
        break;
    case VTERM_ATTR_BLINK:
        pen_.attrs.blink = value.boolean;
        break;
    case VTERM_ATTR_REVERSE:
        pen_.attrs.reverse = value.boolean;
        break;
    case VTERM_ATTR_STRIKE:
        pen_.attrs.strike = value.boolean;
        break;
    case VTERM_ATTR_FONT:
        pen_.attrs.font = unsigned(value.number) & 15;
        break;
    case VTERM_ATTR_FOREGROUND:
        pen_.fg = value.color;
        break;
    case VTERM_ATTR_BACKGROUND:
        pen_.bg = value.color;
        break;
    default:
        break;
    }
}

void VtermEngine::setProperty(VTermProp property, const VTermValue& value)
{
    switch (property) {
    case VTERM_PROP_CURSORVISIBLE:
        cursorVisible_ = value.boolean;
        break;
    case VTERM_PROP_CURSORSHAPE:
        cursorShape_ = value.number == VTERM_PROP_CURSORSHAPE_UNDERLINE ? CursorShape::underline
            : value.number == VTERM_PROP_CURSORSHAPE_BAR_LEFT           ? CursorShape::barLeft
                                                                        : CursorShape::block;
        break;
    case VTERM_PROP_ALTSCREEN:
        // From here on screen() returns the other store. The alternate screen starts blank on each
        // entry, while the normal one is left untouched and reappears as it was.
        altScreen_ = value.boolean;
        if (altScreen_)
            alternate_.clear(defaultBlank());
        break;
    case VTERM_PROP_REVERSE:
        reverseScreen_ = value.boolean;
        break;
    case VTERM_PROP_MOUSE:
        mouseMode_ = value.number == VTERM_PROP_MOUSE_CLICK ? MouseMode::click
            : value.number == VTERM_PROP_MOUSE_DRAG         ? MouseMode::drag
            : value.number == VTERM_PROP_MOUSE_MOVE         ? MouseMode::move
                                                            : MouseMode::none;
        // Unlike damage, this is reported at once, while libvterm is still working through the
        // input; the same goes for the title.
        if (handlers_.mouseModeChanged)
            handlers_.mouseModeChanged(mouseMode_);
        break;
    case VTERM_PROP_TITLE:
        title_ = QString::fromUtf8(value.string);
        if (handlers_.titleChanged)
            handlers_.titleChanged(title_);
        break;
    default:
        break;
    }
    damaged_ = true;
}

// Tells the owner that the scroll-back grew by one line, so that a view into it can follow;
// popLine() reports the opposite when a line returns to the screen.
void VtermEngine::pushLine(const VTermScreenCell* cells, int columns, VTermLineInfo info)
{
    scrollback_.push(cells, columns, info);
    if (handlers_.scrollbackMoved)
        handlers_.scrollbackMoved(+1);
}

bool VtermEngine::popLine(VTermScreenCell* cells, int columns)
{
    // With nothing to take back, the owner is told nothing and the store learns that no line came.
    if (!scrollback_.pop(cells, columns, defaultBlank()))
        return false;
    if (handlers_.scrollbackMoved)
        handlers_.scrollbackMoved(-1);
    return true;
}

// Takes only OSC 7, by which shells report their current folder. The handler receives the whole
// payload, with the leading "7;" still on it. The sequence counts as handled even without a
// handler.
bool VtermEngine::osc(const char* command, size_t length)
{
    const QByteArray payload(command, qsizetype(length));
    if (!payload.startsWith("7;"))
        return false;
    if (handlers_.currentFolderReported)
        handlers_.currentFolderReported(payload);
    return true;
}

// Lines from 0 up are on the active screen, negative ones in the scroll-back. Positions outside
// the screen, and columns past the end of a stored line, give a default blank.
VTermScreenCell VtermEngine::rawCell(int line, int column) const
{
    VTermScreenCell cell = {};
    if (line >= 0) {
        const ScreenStore& shown = screen();
        if (line >= shown.rows() || column < 0 || column >= shown.columns())
            return defaultBlank();
        cell = shown.at(line, column);
        const VTermLineInfo info = shown.lineInfo(line);
        cell.attrs.dwl = info.doublewidth;
        cell.attrs.dhl = info.doubleheight;
        // A reverse-video screen shows every cell the other way round.
        cell.attrs.reverse ^= unsigned(reverseScreen_);
        return cell;
    }
    // With 100 stored lines, line -1 is index 99 and line -100 is index 0.
    const int index = scrollback_.size() + line;
    if (column >= 0 && column < scrollback_.width(index))
        return scrollback_.cell(index, column);
    return defaultBlank();
}

// The default mark is tested first, because a marked colour also holds a value of its own, which
// would hide a later change of the defaults. Indexes below 16 go through libvterm's palette, and
// direct RGB values pass unchanged.
QColor VtermEngine::resolve(VTermColor color, const QColor& fallback) const
{
    if (color.type & VTERM_COLOR_DEFAULT_MASK)
        return fallback;
    if (VTERM_COLOR_IS_INDEXED(&color) && color.indexed.idx >= 16)
        return xtermColor(color.indexed.idx);
    return toRgb(color);
}

// `color` is a copy because the conversion overwrites it in place.
QColor VtermEngine::toRgb(VTermColor color) const
{
    vterm_state_convert_color_to_rgb(state_, &color);
    return QColor(color.rgb.red, color.rgb.green, color.rgb.blue);
}

TerminalEngine::Cell VtermEngine::cell(int line, int column) const
{
    const VTermScreenCell raw = rawCell(line, column);
    Cell result;
    // The right half has no text and width 0, so a wide character counts once, at its left cell.
    // Any other width is held to 1 or 2, which makes a zeroed cell one column wide.
    const bool rightHalf = raw.chars[0] == continuation;
    result.text = rightHalf ? QString() : textOf(raw);
    result.width = rightHalf ? 0 : qBound(1, int(raw.width), 2);
    result.foreground = resolve(raw.fg, foreground_);
    result.background = resolve(raw.bg, background_);
    // `reverse` is already flipped on every cell of a reverse-video screen.
    if (raw.attrs.reverse)
        std::swap(result.foreground, result.background);
    result.bold = raw.attrs.bold;
    result.italic = raw.attrs.italic;
    result.underline = raw.attrs.underline != VTERM_UNDERLINE_OFF;
    result.reverse = raw.attrs.reverse;
    result.doubleUnderline = raw.attrs.underline == VTERM_UNDERLINE_DOUBLE;
    result.strike = raw.attrs.strike;
    return result;
}

TerminalEngine::LineSize VtermEngine::lineSize(int line) const
{
    // The engine marks a line's size on each of its cells.
    const VTermScreenCellAttrs attrs = rawCell(line, 0).attrs;
    LineSize size;
    size.doubleWidth = attrs.dwl;
    size.doubleHeight = attrs.dhl == 1 ? LineSize::top : attrs.dhl == 2 ? LineSize::bottom : LineSize::whole;
    return size;
}

QPoint VtermEngine::cursorPosition() const
{
    // The state layer can leave its cursor off the screen (a column of -1 has been seen).
    VTermPos position;
    vterm_state_get_cursorpos(state_, &position);
    const ScreenStore& shown = screen();
    // The point has the column as x and the row as y. std::clamp needs an upper bound of at least
    // 0, which resize() ensures by keeping one row and one column.
    return {std::clamp(position.col, 0, shown.columns() - 1), std::clamp(position.row, 0, shown.rows() - 1)};
}

// False means that libvterm has no such key and nothing was sent. Otherwise the encoded bytes
// reach the output handler before this returns.
bool VtermEngine::key(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const std::optional<VTermKey> key = VtermKeys::key(qtKey, modifiers);
    if (!key)
        return false;
    vterm_keyboard_key(vt_, *key, VtermKeys::modifiers(modifiers));
    return true;
}

void VtermEngine::character(uint32_t character, Qt::KeyboardModifiers modifiers)
{
    vterm_keyboard_unichar(vt_, character, VtermKeys::modifiers(modifiers));
}

// libvterm sends the paste markers only if the program has turned on bracketed paste. The pasted
// text belongs between this call and endPaste().
void VtermEngine::startPaste()
{
    vterm_keyboard_start_paste(vt_);
}

void VtermEngine::endPaste()
{
    vterm_keyboard_end_paste(vt_);
}

void VtermEngine::mouseMove(int row, int column, Qt::KeyboardModifiers modifiers)
{
    vterm_mouse_move(vt_, row, column, VtermKeys::modifiers(modifiers));
}

// libvterm reports the button at the position last given to mouseMove(), so the move has to come
// first.
void VtermEngine::mouseButton(int button, bool pressed, Qt::KeyboardModifiers modifiers)
{
    vterm_mouse_button(vt_, button, pressed, VtermKeys::modifiers(modifiers));
}

// Sent on to the program only if it has asked for focus reports, as in focusOut().
void VtermEngine::focusIn()
{
    vterm_state_focus_in(state_);
}

void VtermEngine::focusOut()
{
    vterm_state_focus_out(state_);
}
