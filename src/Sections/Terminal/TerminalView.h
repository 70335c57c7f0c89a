#pragma once

#include "Platform/Pasteboard.h"
#include "Platform/TerminalEngine.h"
#include "Platform/TerminalProcess.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QGlyphRun>
#include <QPainterPath>
#include <QRawFont>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

// A terminal emulator: runs one child process on a pseudo-terminal and draws its screen.
//
// The screen follows the view's size (the child is told through the terminal's window size),
// keeps a fixed number of lines that scrolled off in a scroll-back shown with the wheel, and
// repaints at most once per display frame however fast the child writes. Ctrl+Shift+C copies
// the selection, Ctrl+Shift+V pastes the clipboard and the middle button the primary selection;
// a paste is read away from the main thread, and one the owner does not give within its time
// limits pastes nothing. With Shift held the mouse selects even while the program asks for mouse
// reports.
class TerminalView : public QWidget {
    Q_OBJECT
public:
    using PaletteColor = TerminalEngine::PaletteColor;
    using Cell = TerminalEngine::Cell;

    static constexpr int scrollbackCapacity = TerminalEngine::scrollbackCapacity;
    // The largest paste taken, in bytes.
    static constexpr qint64 pasteBytes = 16 * 1024 * 1024;

    explicit TerminalView(QWidget* parent = nullptr);
    ~TerminalView() override;

    // The environment a child gets when none is given: this process's own, announcing a
    // 256-colour, true-colour terminal.
    static QStringList defaultEnvironment();

    // Starts `executable` (a path; no search) with `arguments`. The child sees `argv0` as its
    // name (the executable when empty) and `environment` ("NAME=value"; the default environment
    // when empty), and enters `folder` (when given) without changing this process's folder.
    // A child still running is hung up on first; its end is not reported. What keeps the child
    // from starting is written on the terminal and returned, and its end is reported as usual.
    std::vector<TerminalProcess::Problem> startProcess(const QString& executable, const QStringList& arguments = {},
        const QStringList& environment = {}, const QString& argv0 = {}, const QString& folder = {});
    bool processRunning() const { return process_.running(); }
    // True while the started child, not a program it runs, has the terminal.
    bool childInForeground() const { return process_.childInForeground(); }
    // Hangs up on the child's session; its end is not reported.
    void hangUp() { process_.hangUp(); }

    // Typed text for the child's input, as it is.
    void sendText(const QString& text);
    // Shows `bytes` as if the child had written them.
    void feed(const QByteArray& bytes);
    // Returns screen, modes and scroll-back to those of a fresh terminal; font and colours stay.
    void resetTerminal();

    void setTerminalFont(const QFont& font);
    void setColors(const QColor& foreground, const QColor& background, const QColor& caret);
    // Indexed colours 0 to 15, in index order.
    void installPalette(const std::array<PaletteColor, 16>& palette);

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    QSizeF cellSize() const { return cell_; }
    // Column in x, row in y.
    QPoint cursorPosition() const;
    QString title() const { return engine_->title(); }
    // Lines kept in the scroll-back, and how many of them the view is scrolled up by.
    int scrollbackLines() const { return engine_->scrollbackSize(); }
    int scrollOffset() const { return scrollOffset_; }
    // `line` 0 is the screen's top row; -1 is the newest scroll-back line.
    Cell cellAt(int line, int column) const;
    QString lineText(int line) const;
    QString selectedText() const;

Q_SIGNALS:
    void sizeChanged(int columns, int rows);
    void titleChanged(const QString& title);
    // The folder the program reports; empty when it names none on this machine.
    void currentFolderChanged(const QString& folder);
    // Sent once after a started child has ended: its exit code, none when it was killed.
    void processTerminated(std::optional<int> exitCode);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // A place in the whole text: lines are numbered from the first line ever kept, so a place
    // stays put while new lines scroll in.
    struct Place {
        qint64 line = 0;
        int column = 0;
        auto operator<=>(const Place&) const = default;
    };

    void applyDefaultColors();
    void layoutGrid();
    void scheduleFrame();
    void pasteFrom(Pasteboard::Selection selection);
    void paste(const QString& text);
    void copySelection();
    void showProblems(const std::vector<TerminalProcess::Problem>& problems, const QString& executable,
        const QString& folder);

    void scrollbackMoved(int change);
    qint64 firstScreenLine() const { return engine_->scrollbackDropped() + engine_->scrollbackSize(); }
    Place placeAt(const QPointF& position) const;
    bool selected(qint64 line, int column) const;
    bool reportsMouse(const QMouseEvent* event) const;
    // Tells the engine which cell the pointer is over, for the reports it sends.
    void reportPointer(const QPointF& position, Qt::KeyboardModifiers modifiers);
    static int fontOf(const Cell& cell); // index into fonts_
    // The glyph that draws `text` on the grid in style `font`: a single character of that
    // style's own font, one cell wide; 0 for anything else.
    quint32 gridGlyph(int font, const QString& text) const;
    // What draws `text` in style `font` with its baseline on the grid's, from the left of its
    // cell, within its `cells`: the glyphs of one cell that is not drawn with the grid's glyphs,
    // or, when a font lacks one of them, nothing but `missing`.
    struct Shape {
        QList<QGlyphRun> runs;
        bool missing = false;
    };
    const Shape& shaped(int font, const QString& text, int cells) const;
    // The box of a character no font has, across its `cells` from `column`, on a painter moved to
    // the row.
    void paintMissingBox(QPainter& painter, int column, int cells, const QColor& color) const;
    // One row of the grid: its cell backgrounds, its text with its decorations, the selection.
    void paintRow(QPainter& painter, int row);
    // On a painter moved to the row: fills the cells whose background is not the screen's own.
    void paintBackgrounds(QPainter& painter, int shown);
    void paintTextRuns(QPainter& painter, int shown);
    void paintCursor(QPainter& painter);

    std::unique_ptr<TerminalEngine> engine_;
    TerminalProcess process_;

    QFont font_;
    std::array<QFont, 4> fonts_; // regular, italic, bold, bold italic
    std::array<QRawFont, 4> rawFonts_;
    mutable QHash<uint32_t, quint32> gridGlyphs_;
    mutable QHash<QString, Shape> shaped_;
    std::vector<Cell> rowCells_;
    QSizeF cell_;
    qreal ascent_ = 0;
    qreal capHeight_ = 0;
    qreal lineWidth_ = 1;
    int columns_ = 80;
    int rows_ = 24;
    QColor foreground_{237, 237, 237};
    QColor background_{14, 14, 14};
    QColor caret_{77, 140, 255};

    int scrollOffset_ = 0;
    int wheelRemainder_ = 0;
    QString preedit_;

    std::optional<Place> anchor_;
    Place extent_;
    bool selecting_ = false;

    QTimer frame_;
};
