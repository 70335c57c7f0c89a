/*
 * Shows a terminal and lets the user work with it. Bytes from the child process go to the engine,
 * whose damage reports start a one-shot timer, and its timeout repaints the grid from the engine's
 * cells. Keys, committed input-method text and reported mouse actions go to the engine, which
 * hands encoded bytes back through its output handler to the process; sendText and pasted text are
 * written to the process directly. Lines below zero are scroll-back, scrollOffset_ says how far up
 * the view stands, and selections use absolute line numbers so that they stay with their text.
 */
#include "Sections/Terminal/TerminalView.h"

#include "Platform/CurrentFolderUrl.h"
#include "Services/ShellProblem.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QTextLayout>
#include <QGuiApplication>
#include <QSysInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QProcessEnvironment>
#include <QScreen>

#include <cmath>

namespace {

// Lines scrolled, or arrow keys sent, for one notch of the wheel.
constexpr int wheelLines = 3;

} // namespace

// The feeding callback uses engine_, which is created in the body below; that is early enough, as
// the process is started only by startProcess.
TerminalView::TerminalView(QWidget* parent)
    : QWidget(parent)
    , process_([this](const char* bytes, size_t length) { engine_->feed(bytes, length); })
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Qt does not clear the background of an opaque widget, so paintEvent has to fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::IBeamCursor);

    engine_ = TerminalEngine::create(rows_, columns_);
    TerminalEngine::Handlers handlers;
    // What the engine has encoded for the program arrives here. The QByteArray copies the bytes,
    // so the engine's buffer need not outlive the call.
    handlers.output = [this](const char* bytes, size_t length) {
        process_.write(QByteArray(bytes, qsizetype(length)));
    };
    handlers.damaged = [this] { scheduleFrame(); };
    // Without tracking, Qt reports moves only while a button is held; programs that want plain
    // moves need it on.
    handlers.mouseModeChanged = [this](TerminalEngine::MouseMode mode) {
        setMouseTracking(mode == TerminalEngine::MouseMode::move);
    };
    handlers.titleChanged = [this](const QString& title) { Q_EMIT titleChanged(title); };
    // A payload that yields no folder is passed on as an empty string, so listeners do not go on
    // showing the former one.
    handlers.currentFolderReported = [this](const QByteArray& payload) {
        Q_EMIT currentFolderChanged(currentFolderFromOsc7(payload, QSysInfo::machineHostName()).value_or(QString()));
    };
    handlers.scrollbackMoved = [this](int change) { scrollbackMoved(change); };
    engine_->setHandlers(std::move(handlers));
    applyDefaultColors();

    const qreal refresh = screen() ? screen()->refreshRate() : 60.0;
    frame_.setSingleShot(true);
    // One frame per screen refresh: 60 Hz gives 1000 / 60, rounded to 17 ms, and 144 Hz gives 7
    // ms. The rate is held between 30 and 240, so an odd value such as 0 ends at 33 ms.
    frame_.setInterval(qBound(4, qRound(1000.0 / qBound(30.0, refresh, 240.0)), 33));
    connect(&frame_, &QTimer::timeout, this, qOverload<>(&QWidget::update));

    connect(&process_, &TerminalProcess::terminated, this, &TerminalView::processTerminated);

    // A first font is needed here because layoutGrid divides by the cell size, which
    // setTerminalFont works out.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(13);
    setTerminalFont(font);
}

// The disconnect comes first so that a child ending during destruction cannot raise
// processTerminated on a view half gone.
TerminalView::~TerminalView()
{
    // The engine goes first; the child is hung up on when the process member goes after it.
    disconnect(&process_, nullptr, this, nullptr);
    engine_.reset();
}

QStringList TerminalView::defaultEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Programs choose their escape sequences by TERM; COLORTERM announces 24-bit colour to those
    // that look for it.
    environment.insert(QStringLiteral("TERM"), QStringLiteral("xterm-256color"));
    environment.insert(QStringLiteral("COLORTERM"), QStringLiteral("truecolor"));
    // Sizes inherited from whoever started us would contradict the terminal's own.
    environment.remove(QStringLiteral("COLUMNS"));
    environment.remove(QStringLiteral("LINES"));
    return environment.toStringList();
}

// Settles the grid, then launches with that size, so the child's first output is already laid out
// for the right columns. An empty environment stands for defaultEnvironment(). Problems are both
// written into the terminal and returned to the caller.
std::vector<TerminalProcess::Problem> TerminalView::startProcess(const QString& executable,
    const QStringList& arguments, const QStringList& environment, const QString& argv0, const QString& folder)
{
    // A view not shown yet has not heard of its size.
    layoutGrid();
    TerminalProcess::Launch launch;
    launch.executable = executable;
    launch.arguments = arguments;
    launch.environment = environment.isEmpty() ? defaultEnvironment() : environment;
    launch.argv0 = argv0;
    launch.folder = folder;
    launch.columns = columns_;
    launch.rows = rows_;
    std::vector<TerminalProcess::Problem> problems = process_.start(launch);
    showProblems(problems, executable, folder);
    return problems;
}

void TerminalView::showProblems(const std::vector<TerminalProcess::Problem>& problems, const QString& executable,
    const QString& folder)
{
    // This text does not pass through a tty, which would turn a line feed into carriage return and
    // line feed; without the \r the next line would start where this one ended.
    for (const TerminalProcess::Problem& problem : problems)
        feed(ShellProblem::stepText(problem, executable, folder).toUtf8() + "\r\n");
}

// The text goes to the child as it stands, with no key encoding, and the view returns to the live
// screen where the answer will appear.
void TerminalView::sendText(const QString& text)
{
    scrollOffset_ = 0;
    process_.write(text.toUtf8());
}

// Shows the bytes as if the child had printed them; the child itself does not receive them.
void TerminalView::feed(const QByteArray& bytes)
{
    engine_->feed(bytes.constData(), size_t(bytes.size()));
}

// Resets the display side and leaves the process running. The selection goes too, because its
// absolute lines would refer to text that has been reset.
void TerminalView::resetTerminal()
{
    engine_->reset();
    scrollOffset_ = 0;
    anchor_.reset();
    setMouseTracking(false);
    update();
}

void TerminalView::setTerminalFont(const QFont& font)
{
    font_ = font;
    // Kerning would move letters off the columns they belong to.
    font_.setKerning(false);
    font_.setStyleHint(QFont::TypeWriter);
    const QFontMetricsF metrics(font_);
    // The width keeps its fraction while the height is rounded up: a font 15.2 high gets rows of
    // 16, so row tops fall on whole units.
    cell_ = QSizeF(metrics.horizontalAdvance(QLatin1Char('M')), qCeil(metrics.height()));
    ascent_ = metrics.ascent();
    capHeight_ = metrics.capHeight();
    lineWidth_ = metrics.lineWidth();
    // The index holds bold as 2 and italic as 1, so 3 is both; fontOf builds the same index from a
    // cell, and the two must stay in step.
    for (int style = 0; style < 4; ++style) {
        fonts_[size_t(style)] = font_;
        fonts_[size_t(style)].setBold(style & 2);
        fonts_[size_t(style)].setItalic(style & 1);
    }
    for (size_t style = 0; style < fonts_.size(); ++style)
        rawFonts_[style] = QRawFont::fromFont(fonts_[style]);
    // The cache keys name a style and a text but not the font, so entries made with the former
    // font would be taken for the new one's.
    gridGlyphs_.clear();
    shaped_.clear();
    layoutGrid();
    update();
}

void TerminalView::setColors(const QColor& foreground, const QColor& background, const QColor& caret)
{
    foreground_ = foreground;
    background_ = background;
    caret_ = caret;
    applyDefaultColors();
    update();
}

void TerminalView::installPalette(const std::array<PaletteColor, 16>& palette)
{
    engine_->setPalette(palette);
    update();
}

void TerminalView::applyDefaultColors()
{
    engine_->setDefaultColors(foreground_, background_);
}

// Only whole cells count: 660 × 230 with cells of 8 × 16 gives 82 columns and 14 rows. At least
// one of each is kept, even for an empty widget.
void TerminalView::layoutGrid()
{
    const int columns = qBound(1, int(width() / cell_.width()), 1000);
    const int rows = qBound(1, int(height() / cell_.height()), 1000);
    // Returning here spares the engine and the child a resize when the widget grew by less than a
    // cell.
    if (columns == columns_ && rows == rows_)
        return;
    columns_ = columns;
    rows_ = rows;
    // The engine takes rows first and the process columns first.
    engine_->resize(rows_, columns_);
    process_.resize(columns_, rows_);
    // The resize may leave less scroll-back than the offset reaches into.
    scrollOffset_ = qMin(scrollOffset_, engine_->scrollbackSize());
    Q_EMIT sizeChanged(columns_, rows_);
}

// Damage that comes while a frame is pending joins it. Restarting the timer instead would put the
// frame off for as long as output kept coming.
void TerminalView::scheduleFrame()
{
    if (!frame_.isActive())
        frame_.start();
}

QPoint TerminalView::cursorPosition() const
{
    return engine_->cursorPosition();
}

// With the offset at 5, a call with a positive change makes it 6, capped at the scroll-back's
// size. At 0 the view stays with the live screen, and when scroll-back is lost the offset is
// pulled down to what remains.
void TerminalView::scrollbackMoved(int change)
{
    // Someone reading the scroll-back keeps looking at the same lines.
    if (change > 0 && scrollOffset_ > 0)
        scrollOffset_ = qMin(scrollOffset_ + 1, engine_->scrollbackSize());
    else
        scrollOffset_ = qMin(scrollOffset_, engine_->scrollbackSize());
}

// Screen lines run from 0 to rows_ - 1; -1 is the line just above the screen. A place outside the
// grid gives a default cell instead of reaching the engine.
TerminalView::Cell TerminalView::cellAt(int line, int column) const
{
    if (line < -engine_->scrollbackSize() || line >= rows_ || column < 0 || column >= columns_)
        return {};
    return engine_->cell(line, column);
}

QString TerminalView::lineText(int line) const
{
    QString text;
    for (int column = 0; column < columns_; ++column)
        text += cellAt(line, column).text;
    // The grid pads lines with spaces, which are not part of the text.
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

TerminalView::Place TerminalView::placeAt(const QPointF& position) const
{
    const int row = qBound(0, int(position.y() / cell_.height()), rows_ - 1);
    // The column is the nearest boundary between cells, not the cell under the pointer: with cells
    // 8 wide, x = 11 gives 1 and x = 13 gives 2. It may equal columns_, which lets a selection
    // take in the last cell.
    const int column = qBound(0, qRound(position.x() / cell_.width()), columns_);
    // With firstScreenLine() at 100, row 2 and an offset of 5, the absolute line is 97.
    return {firstScreenLine() + row - scrollOffset_, column};
}

// The start is included and the end is not: a drag between columns 2 and 5 of one line selects 2,
// 3 and 4, whichever way it went.
bool TerminalView::selected(qint64 line, int column) const
{
    if (!anchor_ || *anchor_ == extent_)
        return false;
    const Place place{line, column};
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
        // Back from the absolute number to the engine's; lines that have since dropped out of the
        // scroll-back are skipped.
        const int line = int(absolute - firstScreenLine());
        if (line < -engine_->scrollbackSize() || line >= rows_)
            continue;
        // The first and last lines are cut at the selection's ends, the lines between are taken
        // whole. On a single line both cuts apply.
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
    const QString text = selectedText();
    // An empty selection leaves the clipboard as it was.
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void TerminalView::pasteFrom(Pasteboard::Selection selection)
{
    Pasteboard::shared().readText(selection, pasteBytes, this, [this](const QString& text) { paste(text); });
}

void TerminalView::paste(const QString& text)
{
    // Control characters in pasted text would act as typed keys (or end a bracketed paste
    // early and run what follows); line breaks become the Return key.
    QString clean;
    // A carriage return is dropped with the other controls, so "a\r\nb" goes out as "a\rb", with
    // one Return.
    for (const QChar c : text) {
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
    // Any paste brackets the engine sends travel through handlers.output to the same process, so
    // the text has to be written between these two calls.
    engine_->startPaste();
    process_.write(clean.toUtf8());
    engine_->endPaste();
    update();
}

bool TerminalView::event(QEvent* event)
{
    // Keys typed into the terminal belong to the program, not to shortcuts of the window.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

// Refusing the focus change lets Tab and Shift+Tab arrive as ordinary key presses.
bool TerminalView::focusNextPrevChild(bool)
{
    return false;
}

void TerminalView::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // The keypad flag is left out of the comparisons, so Page Up on the keypad scrolls like the
    // other one.
    const Qt::KeyboardModifiers plain = modifiers & ~Qt::KeypadModifier;
    if (plain == (Qt::ControlModifier | Qt::ShiftModifier) && event->key() == Qt::Key_C) {
        copySelection();
        return;
    }
    if (plain == (Qt::ControlModifier | Qt::ShiftModifier) && event->key() == Qt::Key_V) {
        pasteFrom(Pasteboard::Selection::clipboard);
        return;
    }
    if (plain == Qt::ShiftModifier && (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown)) {
        // Up raises the offset and down lowers it, by one screenful; the bounds stop it at the
        // oldest line and at the live screen.
        const int page = event->key() == Qt::Key_PageUp ? rows_ : -rows_;
        scrollOffset_ = qBound(0, scrollOffset_ + page, engine_->scrollbackSize());
        update();
        return;
    }

    // Other keys return the view to the live screen, where their effect shows.
    scrollOffset_ = 0;
    // Cursor, editing, function and keypad keys are encoded by the engine; the rest is typed.
    if (engine_->key(event->key(), modifiers)) {
        update();
        return;
    }
    if ((modifiers & Qt::ControlModifier) && event->key() >= Qt::Key_Space && event->key() <= Qt::Key_AsciiTilde) {
        // Control combinations are encoded from the key, not from the control character Qt
        // already made of it.
        uint32_t character = uint32_t(event->key());
        // Qt names letter keys by their capitals: Ctrl+C arrives as 0x43 and is passed on as 0x63,
        // with Shift told by the modifiers alone.
        if (character >= 'A' && character <= 'Z')
            character += 'a' - 'A';
        engine_->character(character, modifiers);
    } else if (!event->text().isEmpty()) {
        // UTF-32 makes one character of a surrogate pair, which would otherwise be sent as two
        // halves.
        for (const char32_t character : event->text().toUcs4())
            engine_->character(character, modifiers);
    } else {
        // A key with no text, such as a modifier pressed alone, is left to the base class.
        QWidget::keyPressEvent(event);
        return;
    }
    update();
}

// Committed text is sent as typed characters. Text still being composed is only kept for
// paintCursor to draw, and an event without any clears it.
void TerminalView::inputMethodEvent(QInputMethodEvent* event)
{
    if (!event->commitString().isEmpty()) {
        scrollOffset_ = 0;
        for (const char32_t character : event->commitString().toUcs4())
            engine_->character(character, Qt::NoModifier);
    }
    preedit_ = event->preeditString();
    update();
    event->accept();
}

QVariant TerminalView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return true;
    // Input methods place their candidate window by this: a cursor at column 3, row 2 with cells
    // of 8 × 16 gives (24, 32), one cell in size.
    case Qt::ImCursorRectangle: {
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

// Holding Shift keeps the mouse for selecting text even when the program has asked for it.
bool TerminalView::reportsMouse(const QMouseEvent* event) const
{
    return engine_->mouseMode() != TerminalEngine::MouseMode::none && !(event->modifiers() & Qt::ShiftModifier);
}

namespace {

// The numbers are those X terminals use, with the wheel as 4 and 5 in wheelEvent; 0 marks a button
// that is not reported.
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

// Here the cell under the pointer counts, so the position is cut down rather than rounded as in
// placeAt. A drag outside the view reports the nearest edge cell.
void TerminalView::reportPointer(const QPointF& position, Qt::KeyboardModifiers modifiers)
{
    engine_->mouseMove(qBound(0, int(position.y() / cell_.height()), rows_ - 1),
        qBound(0, int(position.x() / cell_.width()), columns_ - 1), modifiers);
}

void TerminalView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    const QPointF position = event->position();
    if (reportsMouse(event)) {
        const int button = mouseButton(event->button());
        if (button == 0)
            return;
        // The button call carries no position, so the pointer has to be moved there first.
        reportPointer(position, event->modifiers());
        engine_->mouseButton(button, true, event->modifiers());
        return;
    }
    if (event->button() == Qt::LeftButton) {
        // Equal ends make an empty selection, so a plain click removes the former one.
        anchor_ = placeAt(position);
        extent_ = *anchor_;
        selecting_ = true;
        update();
    } else if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        pasteFrom(Pasteboard::Selection::primary);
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
            engine_->mouseButton(button, false, event->modifiers());
        return;
    }
    if (event->button() == Qt::LeftButton && selecting_) {
        selecting_ = false;
        extent_ = placeAt(event->position());
        // The finished selection goes to the primary selection where the platform has one; the
        // ordinary clipboard changes only through copySelection.
        const QString text = selectedText();
        if (!text.isEmpty() && QGuiApplication::clipboard()->supportsSelection())
            QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
        update();
    }
}

void TerminalView::wheelEvent(QWheelEvent* event)
{
    // A notch is 120 units, and finer devices send less at a time: three events of 50 add up to
    // 150, which gives one step and leaves 30. Division cuts towards zero, so scrolling down works
    // alike with negative numbers.
    wheelRemainder_ += event->angleDelta().y();
    const int steps = wheelRemainder_ / 120;
    wheelRemainder_ %= 120;
    event->accept();
    if (steps == 0)
        return;
    if (engine_->mouseMode() != TerminalEngine::MouseMode::none && !(event->modifiers() & Qt::ShiftModifier)) {
        reportPointer(event->position(), event->modifiers());
        // A wheel step is a press of button 4 or 5 with no release.
        for (int i = 0; i < std::abs(steps); ++i)
            engine_->mouseButton(steps > 0 ? 4 : 5, true, event->modifiers());
    } else if (engine_->altScreen()) {
        // Full-screen programs have no scroll-back; the wheel moves through them with the arrows.
        for (int i = 0; i < std::abs(steps) * wheelLines; ++i)
            engine_->key(steps > 0 ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
    } else {
        scrollOffset_ = qBound(0, scrollOffset_ + steps * wheelLines, engine_->scrollbackSize());
        update();
    }
}

// The engine is told so that it can inform the program, and the repaint changes the cursor from
// outline to its full shape.
void TerminalView::focusInEvent(QFocusEvent* event)
{
    engine_->focusIn();
    QWidget::focusInEvent(event);
    update();
}

void TerminalView::focusOutEvent(QFocusEvent* event)
{
    engine_->focusOut();
    QWidget::focusOutEvent(event);
    update();
}

void TerminalView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutGrid();
}

void TerminalView::paintEvent(QPaintEvent* event)
{
    // Only a paint of the whole view stands for the pending frame: the translucent buttons
    // above repaint small parts of it while they fade, and the frame must still come.
    if (QRegion(rect()).subtracted(event->region()).isEmpty())
        frame_.stop();
    QPainter painter(this);
    // This fill covers what the cells leave out: the strips at the right and bottom, and cells in
    // the base colour, which paintBackgrounds skips.
    painter.fillRect(rect(), engine_->reverseScreen() ? foreground_ : background_);
    for (int row = 0; row < rows_; ++row)
        paintRow(painter, row);
    // The cursor comes last, since a block cursor covers its character and draws it again.
    paintCursor(painter);
}

int TerminalView::fontOf(const Cell& cell)
{
    return (cell.bold ? 2 : 0) + (cell.italic ? 1 : 0);
}

// Gives the glyph for drawing straight onto the grid, or 0 when the text has to go through
// shaped().
quint32 TerminalView::gridGlyph(int font, const QString& text) const
{
    // Only a single character can be; combined ones are drawn cell by cell.
    uint32_t character;
    if (text.size() == 1 && !text[0].isSurrogate())
        character = text[0].unicode();
    else if (text.size() == 2 && text[0].isHighSurrogate() && text[1].isLowSurrogate())
        character = QChar::surrogateToUcs4(text[0], text[1]);
    else
        return 0;
    // Code points end at 0x10FFFF and fit in 21 bits, which leaves the style above them: bold "A"
    // is 2 << 21 | 0x41 = 0x400041.
    const uint32_t key = uint32_t(font) << 21 | character;
    auto known = gridGlyphs_.constFind(key);
    if (known != gridGlyphs_.constEnd())
        return *known;
    // Asked once per character and style: a character the style's own font lacks comes from
    // a fallback font, and a glyph of another width would push the rest of a run out of line.
    const QRawFont& raw = rawFonts_[size_t(font)];
    quint32 glyph = 0;
    int count = 1;
    if (!raw.isValid() || !raw.glyphIndexesForChars(text.constData(), int(text.size()), &glyph, &count)
        || count != 1 || glyph == 0
        || qAbs(raw.advancesForGlyphIndexes(QList<quint32>{glyph}).value(0).x() - cell_.width()) >= 0.01)
        glyph = 0;
    // A 0 is remembered as well, so an unsuitable character does not ask the font again.
    gridGlyphs_.insert(key, glyph);
    return glyph;
}

// The reference points into the cache, where a later call may clear or move entries, so it must be
// used before the next call.
const TerminalView::Shape& TerminalView::shaped(int font, const QString& text, int cells) const
{
    // Style and width lead the key as one character each: bold text one cell wide starts with
    // "21".
    const QString key = QChar(u'0' + font) + QChar(u'0' + cells) + text;
    auto known = shaped_.constFind(key);
    if (known != shaped_.constEnd())
        return *known;
    // Laid out once, fallback fonts and all, with the baseline where the grid has it.
    QTextLayout layout(text, fonts_[size_t(font)]);
    layout.beginLayout();
    const QTextLine textLine = layout.createLine();
    layout.endLayout();
    QList<QGlyphRun> runs = layout.glyphRuns();
    const qreal span = cells * cell_.width();
    bool missing = false;
    for (QGlyphRun& run : runs) {
        const QList<quint32> glyphs = run.glyphIndexes();
        QList<QPointF> positions = run.positions();
        for (qsizetype index = 0; index < glyphs.size(); ++index) {
            // Glyph 0 is the font's sign for a character it lacks; one such glyph turns the whole
            // text into a box.
            missing = missing || glyphs[index] == 0;
            // A mark the font could not attach to its letter (a second one, often) is set after
            // it, over the next cell; a terminal strikes it over its own cell.
            const qreal ink = positions[index].x() + run.rawFont().boundingRect(glyphs[index]).left();
            // With a span of 8, ink starting at 9 is moved by 8 × floor(9.5 / 8) = 8 and starts at
            // 1, back over its own cell.
            if (ink >= span - 0.5)
                positions[index].rx() -= span * std::floor((ink + 0.5) / span);
            // A fallback font can make the line's ascent larger than the grid's: 14 against 12
            // moves the glyphs up by 2, onto the common baseline.
            positions[index].ry() += ascent_ - textLine.ascent();
        }
        run.setPositions(positions);
    }
    // Output may hold any number of distinct characters; the cache holds what a few screens do.
    if (shaped_.size() >= 4096)
        shaped_.clear();
    // A character no font has is one box, as wide as the character: not one per code point
    // that spill over, nor one per cell.
    return *shaped_.insert(key, missing ? Shape{{}, true} : Shape{runs, false});
}

void TerminalView::paintMissingBox(QPainter& painter, int column, int cells, const QColor& color) const
{
    // Drawn whole device pixels wide and on them, as xterm draws its box: the fonts' own boxes
    // have lines far thinner than a pixel at the normal scale, which show as scattered bars.
    const qreal inset = cell_.width() / 8;
    // With cells 8 wide the inset is 1, so one cell gets a box 6 wide and two cells one of 14. It
    // stands on the baseline and is as high as a capital.
    const QRectF area(column * cell_.width() + inset, ascent_ - capHeight_, cells * cell_.width() - 2 * inset, capHeight_);
    const QTransform toDevice = painter.deviceTransform();
    const QRectF mapped = toDevice.mapRect(area);
    // QRect's corners are both inside it, hence the - 1: edges at 1 and 7 give pixels 1 to 6.
    const QRect box(QPoint(qRound(mapped.left()), qRound(mapped.top())),
        QPoint(qRound(mapped.right()) - 1, qRound(mapped.bottom()) - 1));
    // The scale includes the pixel ratio and the doubling of large lines; at least one pixel keeps
    // the box visible.
    const int across = qMax(1, qRound(lineWidth_ * toDevice.m11()));
    const int down = qMax(1, qRound(lineWidth_ * toDevice.m22()));
    // What lies under the painter's own transform: the device's pixel ratio, and any offset of a
    // painter redirected to another device.
    const QTransform beneath = painter.worldTransform().inverted() * toDevice;
    painter.save();
    // This cancels what lies beneath, so the fills below are given in device pixels.
    painter.setWorldTransform(beneath.inverted());
    painter.fillRect(QRect(box.left(), box.top(), box.width(), down), color);
    painter.fillRect(QRect(box.left(), box.bottom() + 1 - down, box.width(), down), color);
    painter.fillRect(QRect(box.left(), box.top(), across, box.height()), color);
    painter.fillRect(QRect(box.right() + 1 - across, box.top(), across, box.height()), color);
    painter.restore();
}

namespace {

// Cells side by side that share a colour, or a selection, are filled at once.
template <typename ColorOf>
void fillSpans(QPainter& painter, int shown, QSizeF cell, ColorOf colorOf)
{
    // Each span ends at the first cell of another colour, and cells without a colour form spans
    // that are not filled. Since end starts one past column, the loop moves on every time.
    for (int column = 0; column < shown;) {
        const std::optional<QColor> color = colorOf(column);
        int end = column + 1;
        while (end < shown && colorOf(end) == color)
            ++end;
        if (color)
            painter.fillRect(QRectF(column * cell.width(), 0, (end - column) * cell.width(), cell.height()), *color);
        column = end;
    }
}

// A run of text goes on while these are equal, so whatever changes the pen, the font or the lines
// has to be among them.
struct RunStyle {
    QColor color;
    int font; // index into fonts_
    int underline; // 0 none, 1 single, 2 double
    bool strike;
    bool operator==(const RunStyle&) const = default;
};

// The underlines and strike-through of `span` cells from `column`, in the pen already set.
void decorate(QPainter& painter, int column, int span, const RunStyle& style, QSizeF cell, qreal ascent)
{
    const qreal left = column * cell.width();
    const qreal right = (column + span) * cell.width();
    if (style.underline != 0) {
        // The line sits 1.5 below the baseline but stays in the cell: ascent 12 in a cell of 16
        // gives 13.5, while ascent 15 would give 16.5 and is held at 15.5.
        const qreal y = qMin(ascent + 1.5, cell.height() - 0.5);
        painter.drawLine(QPointF(left, y), QPointF(right, y));
        if (style.underline == 2)
            painter.drawLine(QPointF(left, y - 2), QPointF(right, y - 2));
    }
    if (style.strike)
        painter.drawLine(QPointF(left, ascent * 0.65), QPointF(right, ascent * 0.65));
}

} // namespace

void TerminalView::paintRow(QPainter& painter, int row)
{
    // With an offset of 5 the top row shows line -5.
    const int line = row - scrollOffset_;
    rowCells_.resize(size_t(columns_));
    // paintBackgrounds and paintTextRuns both read rowCells_, so it has to hold this row before
    // they run.
    for (int column = 0; column < columns_; ++column)
        rowCells_[size_t(column)] = engine_->cell(line, column);

    const qreal top = row * cell_.height();
    painter.save();
    // Double-width and double-height lines are the same row drawn larger.
    const TerminalEngine::LineSize size = engine_->lineSize(line);
    int shown = columns_;
    if (size.doubleWidth) {
        // Twice as wide, only half the columns fit: 41 of 82.
        shown = columns_ / 2;
        // The clip is set before the transform, in the view's own coordinates. It keeps the
        // enlarged text in its row, and for a bottom half the shift up by one cell puts the upper
        // part outside it.
        painter.setClipRect(QRectF(0, top, columns_ * cell_.width(), cell_.height()));
        painter.translate(0, size.doubleHeight == TerminalEngine::LineSize::bottom ? top - cell_.height() : top);
        painter.scale(2, size.doubleHeight != TerminalEngine::LineSize::whole ? 2 : 1);
    } else {
        painter.translate(0, top);
    }

    paintBackgrounds(painter, shown);
    paintTextRuns(painter, shown);

    const qint64 absolute = firstScreenLine() + line;
    // The highlight is translucent and goes over the finished text, which stays readable through
    // it.
    if (anchor_ && *anchor_ != extent_) {
        QColor highlight = caret_;
        highlight.setAlphaF(0.35);
        fillSpans(painter, shown, cell_, [&](int column) {
            return selected(absolute, column) ? std::optional(highlight) : std::nullopt;
        });
    }
    painter.restore();
}

void TerminalView::paintBackgrounds(QPainter& painter, int shown)
{
    const QColor base = engine_->reverseScreen() ? foreground_ : background_;
    fillSpans(painter, shown, cell_, [&](int column) -> std::optional<QColor> {
        const QColor& background = rowCells_[size_t(column)].background;
        return background == base ? std::nullopt : std::optional(background);
    });
}

void TerminalView::paintTextRuns(QPainter& painter, int shown)
{
    // Characters on the grid go out as runs of glyphs of one style, placed cell by cell, with
    // no text layout; the others (wide, combined, from a fallback font) as text, one cell each.
    QVarLengthArray<quint32, 256> glyphs;
    QVarLengthArray<QPointF, 256> positions;
    int runStart = 0;
    int runLength = 0;
    RunStyle runStyle{};
    // Draws the collected glyphs and their lines, then empties the run. The raw data is not copied
    // by QGlyphRun, so the arrays may be cleared only after drawing.
    const auto flush = [&] {
        if (runLength == 0)
            return;
        painter.setPen(runStyle.color);
        if (!glyphs.isEmpty()) {
            QGlyphRun run;
            run.setRawFont(rawFonts_[size_t(runStyle.font)]);
            run.setRawData(glyphs.constData(), positions.constData(), int(glyphs.size()));
            painter.drawGlyphRun(QPointF(), run);
        }
        decorate(painter, runStart, runLength, runStyle, cell_, ascent_);
        glyphs.clear();
        positions.clear();
        runLength = 0;
    };
    for (int column = 0; column < shown; ++column) {
        const Cell& cell = rowCells_[size_t(column)];
        // A cell of width 0 has nothing of its own to draw.
        if (cell.width == 0)
            continue;
        const RunStyle style{cell.foreground, fontOf(cell), cell.underline ? (cell.doubleUnderline ? 2 : 1) : 0,
            cell.strike};
        // A space joins the run without a glyph, so underlines pass through it: "ab c" in one
        // style is a run of 4 cells with 3 glyphs.
        const bool space = cell.text == QLatin1String(" ");
        const quint32 glyph = space || cell.width != 1 ? 0 : gridGlyph(style.font, cell.text);
        if (space || glyph != 0) {
            if (runLength == 0 || !(style == runStyle)) {
                flush();
                runStart = column;
                runStyle = style;
            }
            if (glyph != 0) {
                glyphs.append(glyph);
                positions.append(QPointF(column * cell_.width(), ascent_));
            }
            ++runLength;
            continue;
        }
        // The run so far ends here; the text below is drawn by itself and sets its own pen.
        flush();
        painter.setPen(style.color);
        const Shape& shape = shaped(style.font, cell.text, qMax(1, cell.width));
        for (const QGlyphRun& run : shape.runs)
            painter.drawGlyphRun(QPointF(column * cell_.width(), 0), run);
        if (shape.missing)
            paintMissingBox(painter, column, qMax(1, cell.width), style.color);
        decorate(painter, column, cell.width, style, cell_, ascent_);
    }
    // A run that reaches the end of the row has no later cell to flush it.
    flush();
}

void TerminalView::paintCursor(QPainter& painter)
{
    // The cursor belongs to the live screen and is left out while the view is scrolled back.
    if (scrollOffset_ != 0)
        return;
    const QPoint cursor = cursorPosition();
    const Cell cell = engine_->cell(cursor.y(), cursor.x());
    // On a wide character the cursor covers both cells.
    const QRectF box(cursor.x() * cell_.width(), cursor.y() * cell_.height(),
        qMax(1, cell.width) * cell_.width(), cell_.height());
    // Text being composed takes the cursor's place, underlined and over the cells to its right;
    // the engine knows nothing of it yet.
    if (!preedit_.isEmpty()) {
        const QRectF area(box.topLeft(), QSizeF(QFontMetricsF(font_).horizontalAdvance(preedit_), box.height()));
        painter.fillRect(area, background_);
        painter.setFont(font_);
        painter.setPen(foreground_);
        painter.drawText(QPointF(area.left(), area.top() + ascent_), preedit_);
        painter.drawLine(QPointF(area.left(), area.bottom() - 1), QPointF(area.right(), area.bottom() - 1));
        return;
    }
    if (!engine_->cursorVisible())
        return;
    // Without the focus an outline shows where typing would go, inset by half the pen so that it
    // stays in the cell.
    if (!hasFocus()) {
        painter.setPen(caret_);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
        return;
    }
    switch (engine_->cursorShape()) {
    case TerminalEngine::CursorShape::underline:
        painter.fillRect(QRectF(box.left(), box.bottom() - 2, box.width(), 2), caret_);
        break;
    case TerminalEngine::CursorShape::barLeft:
        painter.fillRect(QRectF(box.left(), box.top(), 2, box.height()), caret_);
        break;
    case TerminalEngine::CursorShape::block:
        painter.fillRect(box, caret_);
        // The block has hidden the character, so it is drawn again in the cell's background
        // colour.
        painter.setFont(fonts_[size_t(fontOf(cell))]);
        painter.setPen(cell.background);
        painter.drawText(QPointF(box.left(), box.top() + ascent_), cell.text);
        break;
    }
}
