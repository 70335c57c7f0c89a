/*
 * Shows a libvterm screen as a widget and turns keys, mouse and pasted text into bytes for a child
 * process. Output runs from process_ through the sink into the engine, which calls back through
 * TerminalEngine; those callbacks update the view's members and start the frame timer, and
 * paintEvent() then reads the cells afresh. Input runs the other way: most of it is encoded by the
 * engine, whose output callback writes to process_. Screen rows count from 0 and scroll-back lines
 * are negative, with -1 the newest; scrollOffset_ says how many lines the view is moved back.
 * Selection places hold absolute lines instead, converted with firstScreenLine().
 */
#include "Platform/TerminalView.h"

#include "App/AppLanguage.h"
#include "Platform/CurrentFolderUrl.h"
#include "Platform/TerminalKeys.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHostInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QProcessEnvironment>
#include <QScreen>

#include <cstring>

namespace {

constexpr uint32_t continuation = uint32_t(-1); // the right half of a wide character
constexpr int wheelLines = 3;

// The pointer is the `this` that the constructor registered along with each set of callbacks.
TerminalView* viewOf(void* user)
{
    return static_cast<TerminalView*>(user);
}

QString textOf(const VTermScreenCell& cell)
{
    // An empty cell still has to take up a column, so it becomes a space; a run of cells then
    // stays on the grid.
    if (cell.chars[0] == 0 || cell.chars[0] == continuation)
        return QStringLiteral(" ");
    QString text;
    // The first entry is the character itself and the rest are marks combined with it. A zero ends
    // the list, but a full cell has none, hence the limit as well.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
        text += QString::fromUcs4(reinterpret_cast<const char32_t*>(&cell.chars[i]), 1);
    return text;
}

// Outside text that is shown through the terminal must not be able to drive it.
QString withoutControls(const QString& text)
{
    QString result;
    for (const QChar c : text) {
        // Drops the C0 controls, DEL and the C1 range. Without its escape character a sequence
        // such as ESC [ 2 J is left as the plain text "[2J".
        const ushort u = c.unicode();
        if (u >= 0x20 && !(u >= 0x7f && u <= 0x9f))
            result += c;
    }
    return result;
}

// Colours 16 to 255 as xterm defines them, which is what programs that see
// TERM=xterm-256color expect (the engine's own cube and grey ramp differ).
QColor xtermColor(int index)
{
    // The grey ramp has 24 steps: 232 gives 8 and 255 gives 8 + 23 * 10 = 238.
    if (index >= 232) {
        const int grey = 8 + (index - 232) * 10;
        return QColor(grey, grey, grey);
    }
    static constexpr int levels[] = {0, 95, 135, 175, 215, 255};
    // The cube is counted in base 6 with red as the highest digit. Index 208 gives 192: red 192 /
    // 36 = 5, green 32 % 6 = 2, blue 192 % 6 = 0, so 255, 135, 0. An index below 16 would be out
    // of range here; resolve() keeps those away.
    const int cube = index - 16;
    return QColor(levels[cube / 36], levels[cube / 6 % 6], levels[cube % 6]);
}

VTermColor rgb(const QColor& color)
{
    VTermColor result;
    vterm_color_rgb(&result, uint8_t(color.red()), uint8_t(color.green()), uint8_t(color.blue()));
    return result;
}

} // namespace

// The engine's C callbacks, passed on to the view.
struct TerminalEngine {
    // The damaged area is ignored, because a frame repaints the whole widget.
    static int damage(VTermRect, void* user)
    {
        viewOf(user)->scheduleFrame();
        return 1;
    }
    static int moveCursor(VTermPos, VTermPos, int, void* user)
    {
        viewOf(user)->scheduleFrame();
        return 1;
    }
    static int setTermProp(VTermProp property, VTermValue* value, void* user)
    {
        viewOf(user)->setProperty(property, *value);
        return 1;
    }
    static int pushLine(int columns, const VTermScreenCell* cells, void* user)
    {
        viewOf(user)->pushLine(columns, cells);
        return 1;
    }
    // Returning 0 tells the engine that no line came back from the scroll-back.
    static int popLine(int columns, VTermScreenCell* cells, void* user)
    {
        return viewOf(user)->popLine(columns, cells) ? 1 : 0;
    }
    // Returning 0 leaves the sequence unhandled.
    static int osc(const char* command, size_t length, void* user)
    {
        return viewOf(user)->osc(command, length) ? 1 : 0;
    }
    // Receives what the engine itself produces: encoded keys, mouse reports and replies to a
    // program's queries.
    static void output(const char* bytes, size_t length, void* user)
    {
        viewOf(user)->process_.write(QByteArray(bytes, qsizetype(length)));
    }

    // Without a moverect callback the engine reports a scrolled area as damage, so scrolling needs
    // no handling of its own.
    static constexpr VTermScreenCallbacks screen = {
        .damage = damage,
        .moverect = nullptr,
        .movecursor = moveCursor,
        .settermprop = setTermProp,
        .bell = nullptr,
        .resize = nullptr,
        .sb_pushline = pushLine,
        .sb_popline = popLine,
    };
    // These are asked only about sequences the engine does not know itself.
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

// The sink looks up vt_ when it runs, not when it is made, so it can be set up before the
// constructor's body has created the engine.
TerminalView::TerminalView(QWidget* parent)
    : QWidget(parent)
    , process_([this](const char* bytes, size_t length) { vterm_input_write(vt_, bytes, length); })
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Promises Qt that each paint covers the whole widget, which paintEvent() keeps by filling it
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::IBeamCursor);

    vt_ = vterm_new(rows_, columns_);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, TerminalEngine::output, this);
    screen_ = vterm_obtain_screen(vt_);
    state_ = vterm_obtain_state(vt_);
    // Registered before the reset below, so that the properties the reset reports reach this view.
    vterm_screen_set_callbacks(screen_, &TerminalEngine::screen, this);
    vterm_screen_set_unrecognised_fallbacks(screen_, &TerminalEngine::fallbacks, this);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
    applyDefaultColors();

    // One frame per screen refresh: 60 Hz gives 17 ms and 144 Hz gives 7 ms. The rate is bounded
    // before the division, so a screen that reports 0 counts as 30 Hz and gives 33 ms.
    const qreal refresh = screen() ? screen()->refreshRate() : 60.0;
    frame_.setSingleShot(true);
    frame_.setInterval(qBound(4, qRound(1000.0 / qBound(30.0, refresh, 240.0)), 33));
    connect(&frame_, &QTimer::timeout, this, qOverload<>(&QWidget::update));

    connect(&process_, &TerminalProcess::terminated, this, &TerminalView::processTerminated);

    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(13);
    // Comes last because it lays out the grid, which resizes the engine and the process.
    setTerminalFont(font);
}

TerminalView::~TerminalView()
{
    // The engine goes first; the child is hung up on when the process member goes after it.
    disconnect(&process_, nullptr, this, nullptr);
    // Frees screen_ and state_ as well, which belong to the engine.
    vterm_free(vt_);
    vt_ = nullptr;
}

QStringList TerminalView::defaultEnvironment()
{
    // Starts from this program's own environment; insert() replaces an inherited TERM or
    // COLORTERM.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TERM"), QStringLiteral("xterm-256color"));
    environment.insert(QStringLiteral("COLORTERM"), QStringLiteral("truecolor"));
    // Sizes inherited from whoever started us would contradict the terminal's own.
    environment.remove(QStringLiteral("COLUMNS"));
    environment.remove(QStringLiteral("LINES"));
    return environment.toStringList();
}

void TerminalView::startProcess(const QString& executable, const QStringList& arguments,
    const QStringList& environment, const QString& argv0, const QString& folder)
{
    // A view not shown yet has not heard of its size.
    layoutGrid();
    // The child is given the grid's size at launch, so that it need not start at a default size
    // and be resized afterwards.
    TerminalProcess::Launch launch;
    launch.executable = executable;
    launch.arguments = arguments;
    launch.environment = environment.isEmpty() ? defaultEnvironment() : environment;
    launch.argv0 = argv0;
    launch.folder = folder;
    launch.columns = columns_;
    launch.rows = rows_;
    showProblems(process_.start(launch), executable, folder);
}

void TerminalView::showProblems(const std::vector<TerminalProcess::Problem>& problems,
    const QString& executable, const QString& folder)
{
    for (const TerminalProcess::Problem& problem : problems) {
        const QString reason = qt_error_string(problem.error);
        QString message;
        switch (problem.step) {
        case TerminalProcess::Problem::EnterFolder:
            // Both values go in with one arg() call. With two calls, a folder whose name contains
            // "%2" would have the reason put into its name.
            message = L("Could not enter the folder %1: %2", "Не удалось перейти в папку %1: %2")
                          .arg(folder, reason);
            break;
        case TerminalProcess::Problem::Execute:
            message = L("Could not start %1: %2", "Не удалось запустить %1: %2").arg(executable, reason);
            break;
        case TerminalProcess::Problem::OpenTerminal:
            message = L("Could not open a terminal: %1", "Не удалось открыть терминал: %1").arg(reason);
            break;
        }
        // The message goes to the engine as if the child had printed it. The line end is added
        // after the filter, which would have removed it.
        feed(withoutControls(message).toUtf8() + "\r\n");
    }
}

// Sends the text as it stands: unlike paste(), it neither filters control characters nor brackets
// the text.
void TerminalView::sendText(const QString& text)
{
    scrollOffset_ = 0;
    process_.write(text.toUtf8());
}

// Shows bytes as though the child had written them. They pass through the same parser, so a query
// among them would be answered to the child.
void TerminalView::feed(const QByteArray& bytes)
{
    vterm_input_write(vt_, bytes.constData(), size_t(bytes.size()));
}

void TerminalView::resetTerminal()
{
    vterm_screen_reset(screen_, 1);
    // The engine's reset leaves reverse video on; a fresh terminal has it off.
    feed("\e[?5l");
    // scrollOffset_ and anchor_ refer to lines in the scroll-back, so they are reset together with
    // it.
    scrollback_.clear();
    scrollOffset_ = 0;
    anchor_.reset();
    altScreen_ = false;
    reverseScreen_ = false;
    mouseMode_ = VTERM_PROP_MOUSE_NONE;
    cursorVisible_ = true;
    cursorShape_ = VTERM_PROP_CURSORSHAPE_BLOCK;
    setMouseTracking(false);
    update();
}

void TerminalView::setTerminalFont(const QFont& font)
{
    font_ = font;
    // Kerning would shift characters away from their columns when a run is drawn in one call.
    font_.setKerning(false);
    font_.setStyleHint(QFont::TypeWriter);
    const QFontMetricsF metrics(font_);
    // The height is rounded up so that rows begin on whole pixels: 15.3 becomes 16. The width
    // stays fractional, to match the advance of drawn text.
    cell_ = QSizeF(metrics.horizontalAdvance(QLatin1Char('M')), qCeil(metrics.height()));
    ascent_ = metrics.ascent();
    // The index is a pair of bits, 2 for bold and 1 for italic, so 3 is both. paintRow() and
    // paintCursor() build it from a cell's attributes in the same way.
    for (int style = 0; style < 4; ++style) {
        fonts_[size_t(style)] = font_;
        fonts_[size_t(style)].setBold(style & 2);
        fonts_[size_t(style)].setItalic(style & 1);
    }
    // The remembered answers were measured with the old font and the old cell width.
    fitsGrid_.clear();
    layoutGrid();
    update();
}

void TerminalView::setColors(const QColor& foreground, const QColor& background, const QColor& caret)
{
    foreground_ = foreground;
    background_ = background;
    caret_ = caret;
    // Text already on the screen changes too: cells marked as having a default colour are resolved
    // at paint time.
    applyDefaultColors();
    update();
}

void TerminalView::installPalette(const std::array<PaletteColor, 16>& palette)
{
    for (int index = 0; index < 16; ++index) {
        const PaletteColor& entry = palette[size_t(index)];
        // Scales 16 bits to 8: 65535 / 257 is exactly 255, and 32896 gives 128.
        const auto channel = [](quint16 value) { return uint8_t(qRound(value / 257.0)); };
        VTermColor color;
        vterm_color_rgb(&color, channel(entry.red), channel(entry.green), channel(entry.blue));
        // Only these 16 entries are set in the engine; resolve() computes the higher ones itself.
        vterm_state_set_palette_color(state_, index, &color);
    }
    update();
}

void TerminalView::applyDefaultColors()
{
    const VTermColor foreground = rgb(foreground_);
    const VTermColor background = rgb(background_);
    vterm_state_set_default_colors(state_, &foreground, &background);
}

void TerminalView::layoutGrid()
{
    // Only whole cells count: 805 pixels at 8 per cell make 100 columns, and the 5 left over show
    // the background. The lower bound keeps a grid of at least one cell for a widget with no size
    // yet.
    const int columns = qBound(1, int(width() / cell_.width()), 1000);
    const int rows = qBound(1, int(height() / cell_.height()), 1000);
    // Most steps of a window being dragged larger change no cell count, and the child should not
    // be told of a resize then.
    if (columns == columns_ && rows == rows_)
        return;
    columns_ = columns;
    rows_ = rows;
    // This may push lines into the scroll-back or take some out through the callbacks, so
    // scrollOffset_ is bounded only afterwards.
    vterm_set_size(vt_, rows_, columns_);
    process_.resize(columns_, rows_);
    scrollOffset_ = qMin(scrollOffset_, scrollback_.size());
    Q_EMIT sizeChanged(columns_, rows_);
}

void TerminalView::scheduleFrame()
{
    // A running timer is left alone. Restarting it on each change would put the frame off for as
    // long as output keeps coming.
    if (!frame_.isActive())
        frame_.start();
}

QPoint TerminalView::cursorPosition() const
{
    VTermPos position;
    vterm_state_get_cursorpos(state_, &position);
    // The engine counts row first, while QPoint has the column as x and the row as y.
    return {position.col, position.row};
}

void TerminalView::setProperty(VTermProp property, const VTermValue& value)
{
    switch (property) {
    case VTERM_PROP_CURSORVISIBLE:
        cursorVisible_ = value.boolean;
        break;
    case VTERM_PROP_CURSORSHAPE:
        cursorShape_ = value.number;
        break;
    case VTERM_PROP_ALTSCREEN:
        altScreen_ = value.boolean;
        break;
    case VTERM_PROP_REVERSE:
        reverseScreen_ = value.boolean;
        break;
    case VTERM_PROP_MOUSE:
        mouseMode_ = value.number;
        // Qt sends moves without a pressed button only when tracking is on. Programs that want
        // drags alone get them without it.
        setMouseTracking(mouseMode_ == VTERM_PROP_MOUSE_MOVE);
        break;
    case VTERM_PROP_TITLE:
        title_ = QString::fromUtf8(value.string);
        Q_EMIT titleChanged(title_);
        break;
    default:
        break;
    }
    scheduleFrame();
}

void TerminalView::pushLine(int columns, const VTermScreenCell* cells)
{
    // The line is added first, because the new size is the limit for the offset. A view moved back
    // by 5 lines goes to 6; one at 0 stays there and follows the output.
    scrollback_.push(cells, columns);
    // Someone reading the scroll-back keeps looking at the same lines.
    if (scrollOffset_ > 0)
        scrollOffset_ = qMin(scrollOffset_ + 1, scrollback_.size());
}

bool TerminalView::popLine(int columns, VTermScreenCell* cells)
{
    // The filler has the default colours and a width of 1, like the cell rawCell() gives beyond
    // the end of a kept line.
    VTermScreenCell blank = {};
    blank.width = 1;
    vterm_state_get_default_colors(state_, &blank.fg, &blank.bg);
    const bool popped = scrollback_.pop(cells, columns, blank);
    scrollOffset_ = qMin(scrollOffset_, scrollback_.size());
    return popped;
}

bool TerminalView::osc(const char* command, size_t length)
{
    const QByteArray payload(command, qsizetype(length));
    if (!payload.startsWith("7;"))
        return false;
    // A payload that yields no folder is sent on as an empty string, so receivers of the signal
    // must expect one. The prefix "7;" is still part of what is parsed.
    Q_EMIT currentFolderChanged(currentFolderFromOsc7(payload, QHostInfo::localHostName()).value_or(QString()));
    return true;
}

VTermScreenCell TerminalView::rawCell(int line, int column) const
{
    VTermScreenCell cell = {};
    if (line >= 0) {
        vterm_screen_get_cell(screen_, VTermPos{line, column}, &cell);
        return cell;
    }
    // With 200 lines kept, -1 is index 199 and -200 is index 0. The caller must not go further
    // back: cellAt() checks this, and paintRow() relies on scrollOffset_ staying within the size.
    const std::vector<VTermScreenCell>& kept = scrollback_.line(scrollback_.size() + line);
    // A kept line may be shorter than the present grid; the columns it lacks are blank cells.
    if (size_t(column) < kept.size())
        return kept[size_t(column)];
    cell.width = 1;
    vterm_state_get_default_colors(state_, &cell.fg, &cell.bg);
    return cell;
}

QColor TerminalView::resolve(VTermColor color, const QColor& fallback) const
{
    // Tested first, since a default colour also carries an ordinary colour value. The fallback is
    // used instead, so that setColors() takes effect on old cells.
    if (color.type & VTERM_COLOR_DEFAULT_MASK)
        return fallback;
    if (VTERM_COLOR_IS_INDEXED(&color) && color.indexed.idx >= 16)
        return xtermColor(color.indexed.idx);
    // Converts in place, which is why `color` is taken by value.
    vterm_screen_convert_color_to_rgb(screen_, &color);
    return QColor(color.rgb.red, color.rgb.green, color.rgb.blue);
}

std::pair<QColor, QColor> TerminalView::colorsOf(const VTermScreenCell& cell) const
{
    // Defaults are resolved before the swap, so a reversed cell with default colours shows the
    // view's background colour on its foreground colour.
    QColor foreground = resolve(cell.fg, foreground_);
    QColor background = resolve(cell.bg, background_);
    // The engine has already flipped `reverse` on every cell of a reverse-video screen.
    if (cell.attrs.reverse)
        std::swap(foreground, background);
    return {foreground, background};
}

TerminalView::Cell TerminalView::cellAt(int line, int column) const
{
    // A position outside the grid and the scroll-back gets this untouched cell.
    Cell result;
    if (line < -scrollback_.size() || line >= rows_ || column < 0 || column >= columns_)
        return result;
    const VTermScreenCell cell = rawCell(line, column);
    // The right half of a wide character has no text and no width, so joining the cells of a line
    // yields the character once. textOf() would add a space for it.
    result.text = cell.chars[0] == continuation ? QString() : textOf(cell);
    result.width = cell.chars[0] == continuation ? 0 : qBound(1, int(cell.width), 2);
    std::tie(result.foreground, result.background) = colorsOf(cell);
    result.bold = cell.attrs.bold;
    result.italic = cell.attrs.italic;
    result.underline = cell.attrs.underline != VTERM_UNDERLINE_OFF;
    result.reverse = cell.attrs.reverse;
    return result;
}

QString TerminalView::lineText(int line) const
{
    QString text;
    for (int column = 0; column < columns_; ++column)
        text += cellAt(line, column).text;
    // Blank cells and typed spaces look the same here, so both are cut from the end.
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

TerminalView::Place TerminalView::placeAt(const QPointF& position) const
{
    // The row is the one under the pointer, but the column is the nearest edge between cells, from
    // 0 to columns_. With cells 8 wide, x = 11 gives 1 and x = 13 gives 2, so a character is
    // selected once the pointer passes its middle.
    const int row = qBound(0, int(position.y() / cell_.height()), rows_ - 1);
    const int column = qBound(0, qRound(position.x() / cell_.width()), columns_);
    return {firstScreenLine() + row - scrollOffset_, column};
}

bool TerminalView::selected(qint64 line, int column) const
{
    if (!anchor_ || *anchor_ == extent_)
        return false;
    const Place place{line, column};
    // The end is not included, and the order of the two places does not matter, so dragging
    // backwards works as well.
    return std::min(*anchor_, extent_) <= place && place < std::max(*anchor_, extent_);
}

QString TerminalView::selectedText() const
{
    if (!anchor_ || *anchor_ == extent_)
        return {};
    const Place start = std::min(*anchor_, extent_);
    const Place end = std::max(*anchor_, extent_);
    QStringList lines;
    for (qint64 absolute = start.line; absolute <= end.line; ++absolute) {
        // Back from an absolute line to one relative to the screen. Lines that are in neither the
        // scroll-back nor the grid are skipped below.
        const int line = int(absolute - firstScreenLine());
        if (line < -scrollback_.size() || line >= rows_)
            continue;
        const int from = absolute == start.line ? start.column : 0;
        const int to = absolute == end.line ? end.column : columns_;
        QString text;
        for (int column = from; column < to; ++column)
            text += cellAt(line, column).text;
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        lines += text;
    }
    return lines.join(QLatin1Char('\n'));
}

void TerminalView::copySelection()
{
    // An empty selection leaves the clipboard as it is.
    const QString text = selectedText();
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void TerminalView::paste(const QString& text)
{
    // Control characters in pasted text would act as typed keys (or end a bracketed paste
    // early and run what follows); line breaks become the Return key.
    QString clean;
    for (const QChar c : text) {
        // Tabs are kept. A carriage return is dropped like other controls, so "a\r\nb" becomes
        // "a\rb".
        const ushort u = c.unicode();
        if (u == '\n')
            clean += QLatin1Char('\r');
        else if (u == '\t' || (u >= 0x20 && !(u >= 0x7f && u <= 0x9f)))
            clean += c;
    }
    clean.replace(QStringLiteral("\r\r"), QStringLiteral("\r"));
    if (clean.isEmpty())
        return;
    scrollOffset_ = 0;
    // The engine writes the brackets only if the program has asked for them. They go through the
    // output callback to the same process_.write(), so the three calls must stay in this order.
    vterm_keyboard_start_paste(vt_);
    process_.write(clean.toUtf8());
    vterm_keyboard_end_paste(vt_);
    update();
}

void TerminalView::typeCharacter(uint32_t character, VTermModifier modifiers)
{
    vterm_keyboard_unichar(vt_, character, modifiers);
}

bool TerminalView::event(QEvent* event)
{
    // Keys typed into the terminal belong to the program, not to shortcuts of the window.
    if (event->type() == QEvent::ShortcutOverride) {
        // Once this is accepted, Qt delivers the key as an ordinary press to keyPressEvent().
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

bool TerminalView::focusNextPrevChild(bool)
{
    // Keeps Tab and Shift+Tab from moving the focus, so that they reach the program.
    return false;
}

void TerminalView::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Keys of the number pad carry a modifier of their own, which must not spoil the exact
    // comparisons below.
    const Qt::KeyboardModifiers plain = modifiers & ~Qt::KeypadModifier;
    if (plain == (Qt::ControlModifier | Qt::ShiftModifier) && event->key() == Qt::Key_C) {
        copySelection();
        return;
    }
    if (plain == (Qt::ControlModifier | Qt::ShiftModifier) && event->key() == Qt::Key_V) {
        paste(QGuiApplication::clipboard()->text());
        return;
    }
    if (plain == Qt::ShiftModifier && (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown)) {
        // One page is the height of the grid. Returning early matters here: the code for typed
        // keys below would move the view back to the end.
        const int page = event->key() == Qt::Key_PageUp ? rows_ : -rows_;
        scrollOffset_ = qBound(0, scrollOffset_ + page, scrollback_.size());
        update();
        return;
    }

    const VTermModifier mod = TerminalKeys::modifiers(modifiers);
    scrollOffset_ = 0;
    if (const std::optional<VTermKey> key = TerminalKeys::key(event->key(), modifiers)) {
        vterm_keyboard_key(vt_, *key, mod);
    } else if ((modifiers & Qt::ControlModifier) && event->key() >= Qt::Key_Space && event->key() <= Qt::Key_AsciiTilde) {
        // Control combinations are encoded from the key, not from the control character Qt
        // already made of it.
        uint32_t character = uint32_t(event->key());
        // Qt names letter keys by their capitals whether or not Shift is held. Ctrl+C arrives as
        // 'C' and is passed on as 'c' with the Ctrl modifier, from which the engine makes byte 3.
        if (character >= 'A' && character <= 'Z')
            character += 'a' - 'A';
        typeCharacter(character, mod);
    } else if (!event->text().isEmpty()) {
        // Taken as whole code points, so a character that needs two UTF-16 units is typed once.
        for (const char32_t character : event->text().toUcs4())
            typeCharacter(character, mod);
    } else {
        QWidget::keyPressEvent(event);
        return;
    }
    // The view may have been moved back to the end, which must show even if the program prints
    // nothing in reply.
    update();
}

void TerminalView::inputMethodEvent(QInputMethodEvent* event)
{
    if (!event->commitString().isEmpty()) {
        scrollOffset_ = 0;
        for (const char32_t character : event->commitString().toUcs4())
            typeCharacter(character, VTERM_MOD_NONE);
    }
    // Text still being composed is only drawn, by paintCursor(); the program gets it once it is
    // committed. An empty string here ends the display.
    preedit_ = event->preeditString();
    update();
    event->accept();
}

QVariant TerminalView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle: {
        // Lets the input method place its window beside the cursor.
        const QPoint cursor = cursorPosition();
        return QRectF(cursor.x() * cell_.width(), cursor.y() * cell_.height(), cell_.width(), cell_.height())
            .toAlignedRect();
    }
    case Qt::ImFont:
        return font_;
    default:
        return QWidget::inputMethodQuery(query);
    }
}

// Holding Shift keeps the mouse for selecting text even while a program has asked for it.
bool TerminalView::reportsMouse(const QMouseEvent* event) const
{
    return mouseMode_ != VTERM_PROP_MOUSE_NONE && !(event->modifiers() & Qt::ShiftModifier);
}

namespace {

// The numbers are those vterm_mouse_button() takes; 0 marks a button that is not reported.
int mouseButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::MiddleButton: return 2;
    case Qt::RightButton: return 3;
    default: return 0;
    }
}

} // namespace

void TerminalView::reportPointer(const QPointF& position, Qt::KeyboardModifiers modifiers)
{
    // Here the column is cut off rather than rounded as in placeAt(), because programs want the
    // cell under the pointer: x = 13 with cells 8 wide is column 1. The bounds matter in a drag,
    // which can leave the widget.
    vterm_mouse_move(vt_, qBound(0, int(position.y() / cell_.height()), rows_ - 1),
        qBound(0, int(position.x() / cell_.width()), columns_ - 1), TerminalKeys::modifiers(modifiers));
}

void TerminalView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    const QPointF position = event->position();
    if (reportsMouse(event)) {
        const int button = mouseButton(event->button());
        if (button == 0)
            return;
        // The engine reports a button at the last position it was told, so the move has to come
        // first.
        reportPointer(position, event->modifiers());
        vterm_mouse_button(vt_, button, true, TerminalKeys::modifiers(event->modifiers()));
        return;
    }
    if (event->button() == Qt::LeftButton) {
        // With both ends equal nothing is selected, so a plain click clears the earlier selection.
        anchor_ = placeAt(position);
        extent_ = *anchor_;
        selecting_ = true;
        update();
    } else if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        paste(QGuiApplication::clipboard()->text(QClipboard::Selection));
    }
}

void TerminalView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF position = event->position();
    if (reportsMouse(event)) {
        reportPointer(position, event->modifiers());
        return;
    }
    if (selecting_) {
        extent_ = placeAt(position);
        update();
    }
}

void TerminalView::mouseReleaseEvent(QMouseEvent* event)
{
    if (reportsMouse(event)) {
        if (const int button = mouseButton(event->button()))
            vterm_mouse_button(vt_, button, false, TerminalKeys::modifiers(event->modifiers()));
        return;
    }
    if (event->button() == Qt::LeftButton && selecting_) {
        selecting_ = false;
        extent_ = placeAt(event->position());
        const QString text = selectedText();
        // Only the selection clipboard is filled, where the platform has one; the ordinary
        // clipboard waits for copySelection().
        if (!text.isEmpty() && QGuiApplication::clipboard()->supportsSelection())
            QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
        update();
    }
}

void TerminalView::wheelEvent(QWheelEvent* event)
{
    wheelRemainder_ += event->angleDelta().y();
    // A wheel notch is 120 units, and finer devices send less at a time, so the rest is carried
    // over. Three events of 50 add up to 150: one step, with 30 kept. Division rounds towards
    // zero, so turning the other way behaves alike.
    const int steps = wheelRemainder_ / 120;
    wheelRemainder_ %= 120;
    // Accepted even when no full step has built up, so that a parent does not scroll meanwhile.
    event->accept();
    if (steps == 0)
        return;
    const VTermModifier mod = TerminalKeys::modifiers(event->modifiers());
    if (mouseMode_ != VTERM_PROP_MOUSE_NONE && !(event->modifiers() & Qt::ShiftModifier)) {
        reportPointer(event->position(), event->modifiers());
        // Buttons 4 and 5 stand for wheel up and down; each step is a press without a release.
        for (int i = 0; i < std::abs(steps); ++i)
            vterm_mouse_button(vt_, steps > 0 ? 4 : 5, true, mod);
    } else if (altScreen_) {
        // Full-screen programs have no scroll-back; the wheel moves through them with the arrows.
        for (int i = 0; i < std::abs(steps) * wheelLines; ++i)
            vterm_keyboard_key(vt_, steps > 0 ? VTERM_KEY_UP : VTERM_KEY_DOWN, VTERM_MOD_NONE);
    } else {
        scrollOffset_ = qBound(0, scrollOffset_ + steps * wheelLines, scrollback_.size());
        update();
    }
}

void TerminalView::focusInEvent(QFocusEvent* event)
{
    // The engine passes this on only to a program that has asked for focus reports.
    vterm_state_focus_in(state_);
    QWidget::focusInEvent(event);
    update();
}

void TerminalView::focusOutEvent(QFocusEvent* event)
{
    vterm_state_focus_out(state_);
    QWidget::focusOutEvent(event);
    update();
}

void TerminalView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutGrid();
}

void TerminalView::paintEvent(QPaintEvent*)
{
    // This paint shows everything received so far, so a frame still waiting would only repeat it.
    frame_.stop();
    QPainter painter(this);
    // Also covers the strip at the right and bottom that is too small for a cell.
    painter.fillRect(rect(), reverseScreen_ ? foreground_ : background_);
    for (int row = 0; row < rows_; ++row)
        paintRow(painter, row);
    paintCursor(painter);
}

bool TerminalView::fitsGrid(uint32_t character) const
{
    // Asked once per character: a glyph of another width (often from a fallback font) would
    // push the rest of a run out of line.
    auto known = fitsGrid_.find(character);
    if (known == fitsGrid_.end()) {
        const QString text = QString::fromUcs4(reinterpret_cast<const char32_t*>(&character), 1);
        // The cache is filled from a const method and lasts until the font changes. The small
        // tolerance absorbs rounding in the measured widths.
        known = fitsGrid_.insert(character, qAbs(QFontMetricsF(font_).horizontalAdvance(text) - cell_.width()) < 0.01);
    }
    return *known;
}

void TerminalView::paintRow(QPainter& painter, int row)
{
    // Moved back by 5 lines, row 2 shows line -3, the third newest line of the scroll-back.
    const int line = row - scrollOffset_;
    rowCells_.resize(size_t(columns_));
    rowColors_.resize(size_t(columns_));
    for (int column = 0; column < columns_; ++column) {
        rowCells_[size_t(column)] = rawCell(line, column);
        rowColors_[size_t(column)] = colorsOf(rowCells_[size_t(column)]);
    }

    const qreal top = row * cell_.height();
    const qreal width = cell_.width();
    const qreal height = cell_.height();
    painter.save();
    // Double-width and double-height lines are the same row drawn larger.
    const auto attrs = rowCells_[0].attrs;
    int shown = columns_;
    if (attrs.dwl) {
        // Only half the columns fit at double width. A lower half (dhl 2) starts one row higher
        // and the clip hides its top: with rows 20 high, row 3 is drawn from 40 to 80 and clipped
        // to 60 to 80. The clip is set before the painter is moved and scaled, so it is in widget
        // coordinates.
        shown = columns_ / 2;
        painter.setClipRect(QRectF(0, top, columns_ * width, height));
        painter.translate(0, attrs.dhl == 2 ? top - height : top);
        painter.scale(2, attrs.dhl ? 2 : 1);
    } else {
        painter.translate(0, top);
    }

    const QColor base = reverseScreen_ ? foreground_ : background_;
    // All backgrounds are painted before any text, so a glyph that reaches into the next cell is
    // not cut off. Cells in the base colour are skipped, as paintEvent() has filled those.
    for (int column = 0; column < shown; ++column) {
        const QColor& background = rowColors_[size_t(column)].second;
        if (background != base)
            painter.fillRect(QRectF(column * width, 0, width, height), background);
    }

    // What cells must share to be drawn in one call. The colour is the one after reversal.
    struct Style {
        QColor color;
        int font; // index into fonts_
        int underline;
        bool strike;
        bool operator==(const Style&) const = default;
    };
    QString run;
    int runStart = 0;
    int runLength = 0;
    Style runStyle{};
    const auto draw = [&](int column, int span, const Style& style, const QString& text) {
        painter.setFont(fonts_[size_t(style.font)]);
        painter.setPen(style.color);
        painter.drawText(QPointF(column * width, ascent_), text);
        // Lines are measured in cells rather than from the text, so they join up between
        // neighbouring runs.
        const qreal left = column * width;
        const qreal right = (column + span) * width;
        if (style.underline != VTERM_UNDERLINE_OFF) {
            // Held inside the row, as a font with little room below the baseline would put the
            // line into the next one.
            const qreal y = qMin(ascent_ + 1.5, height - 0.5);
            painter.drawLine(QPointF(left, y), QPointF(right, y));
            if (style.underline == VTERM_UNDERLINE_DOUBLE)
                painter.drawLine(QPointF(left, y - 2), QPointF(right, y - 2));
        }
        if (style.strike)
            painter.drawLine(QPointF(left, ascent_ * 0.65), QPointF(right, ascent_ * 0.65));
    };
    const auto flush = [&] {
        if (!run.isEmpty())
            draw(runStart, runLength, runStyle, run);
        run.clear();
        runLength = 0;
    };
    for (int column = 0; column < shown; ++column) {
        const VTermScreenCell& cell = rowCells_[size_t(column)];
        if (cell.chars[0] == continuation)
            continue;
        const Style style{rowColors_[size_t(column)].first, (cell.attrs.bold ? 2 : 0) + (cell.attrs.italic ? 1 : 0),
            int(cell.attrs.underline), bool(cell.attrs.strike)};
        // Characters that fit the grid are drawn in runs of one style; wide characters and
        // combined ones cell by cell.
        const bool single = cell.chars[0] == 0 || (cell.chars[1] == 0 && cell.width == 1 && fitsGrid(cell.chars[0]));
        // Blank cells join in as spaces. A cell drawn on its own flushes first, so a run always
        // covers neighbouring columns and its start is enough to place it.
        if (single && !run.isEmpty() && style == runStyle) {
            run += textOf(cell);
            ++runLength;
            continue;
        }
        flush();
        if (single) {
            run = textOf(cell);
            runStart = column;
            runLength = 1;
            runStyle = style;
        } else {
            draw(column, qBound(1, int(cell.width), 2), style, textOf(cell));
        }
    }
    // The last run has no following cell to end it.
    flush();

    const qint64 absolute = firstScreenLine() + line;
    if (anchor_ && *anchor_ != extent_) {
        // Laid over the finished text at 35 % opacity: the text stays visible, and runs need not
        // be split at the edges of the selection.
        QColor highlight = caret_;
        highlight.setAlphaF(0.35);
        for (int column = 0; column < shown; ++column) {
            if (selected(absolute, column))
                painter.fillRect(QRectF(column * width, 0, width, height), highlight);
        }
    }
    painter.restore();
}

void TerminalView::paintCursor(QPainter& painter)
{
    // The cursor's row counts from the top of the screen and would point at the wrong line in a
    // view that is moved back.
    if (scrollOffset_ != 0)
        return;
    const QPoint cursor = cursorPosition();
    const VTermScreenCell cell = rawCell(cursor.y(), cursor.x());
    const QRectF box(cursor.x() * cell_.width(), cursor.y() * cell_.height(),
        qBound(1, int(cell.width), 2) * cell_.width(), cell_.height());
    // Comes before the test for a hidden cursor, so composed text is visible even if the program
    // has switched its cursor off.
    if (!preedit_.isEmpty()) {
        const QRectF area(box.topLeft(), QSizeF(QFontMetricsF(font_).horizontalAdvance(preedit_), box.height()));
        painter.fillRect(area, background_);
        painter.setFont(font_);
        painter.setPen(foreground_);
        painter.drawText(QPointF(area.left(), area.top() + ascent_), preedit_);
        painter.drawLine(QPointF(area.left(), area.bottom() - 1), QPointF(area.right(), area.bottom() - 1));
        return;
    }
    if (!cursorVisible_)
        return;
    if (!hasFocus()) {
        painter.setPen(caret_);
        painter.setBrush(Qt::NoBrush);
        // An outline marks a view without the focus. The half-pixel inset keeps the thin line
        // within the cell.
        painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
        return;
    }
    switch (cursorShape_) {
    case VTERM_PROP_CURSORSHAPE_UNDERLINE:
        painter.fillRect(QRectF(box.left(), box.bottom() - 2, box.width(), 2), caret_);
        break;
    case VTERM_PROP_CURSORSHAPE_BAR_LEFT:
        painter.fillRect(QRectF(box.left(), box.top(), 2, box.height()), caret_);
        break;
    default:
        // The block covers the character, so it is drawn again in the cell's background colour.
        painter.fillRect(box, caret_);
        painter.setFont(fonts_[size_t((cell.attrs.bold ? 2 : 0) + (cell.attrs.italic ? 1 : 0))]);
        painter.setPen(colorsOf(cell).second);
        painter.drawText(QPointF(box.left(), box.top() + ascent_), textOf(cell));
        break;
    }
}
