#pragma once

#include <QByteArray>
#include <QColor>
#include <QPoint>
#include <QString>
#include <Qt>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

// The state of an emulated terminal: it reads what the child writes, keeps the screen, the
// modes and the lines that scrolled off, and encodes keys and mouse reports for the child. It
// draws nothing; a view reads its cells and tells it what the user does.
//
// Lines are numbered from the screen's top row (0) downwards and into the scroll-back upwards:
// -1 is the newest line kept there.
class TerminalEngine {
public:
    // A colour given with 16-bit channels.
    struct PaletteColor {
        quint16 red;
        quint16 green;
        quint16 blue;
    };

    // A cell as it is drawn: colours resolved through the palette, the defaults and reverse video.
    // The right half of a wide character has no text and width 0.
    struct Cell {
        QString text;
        int width = 1;
        QColor foreground;
        QColor background;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool reverse = false;
        bool doubleUnderline = false;
        bool strike = false;
    };

    // How a whole line is drawn: double-width lines show half as many cells, double-height ones
    // show the top or the bottom half of each cell.
    struct LineSize {
        bool doubleWidth = false;
        enum Half { whole, top, bottom } doubleHeight = whole;
    };

    enum class CursorShape { block, underline, barLeft };
    enum class MouseMode { none, click, drag, move };

    // What the engine tells its owner, always synchronously from inside a call made to it.
    struct Handlers {
        // Bytes the terminal answers or encodes for the child (keys, reports, replies).
        std::function<void(const char* bytes, size_t length)> output;
        // Cells, the cursor or a mode changed: a repaint is due.
        std::function<void()> damaged;
        std::function<void(MouseMode mode)> mouseModeChanged;
        std::function<void(const QString& title)> titleChanged;
        // An OSC 7 payload ("7;file://host/path") as the program wrote it.
        std::function<void(const QByteArray& payload)> currentFolderReported;
        // A screen line went into the scroll-back (+1) or came back out of it (-1).
        std::function<void(int change)> scrollbackMoved;
    };

    static constexpr int scrollbackCapacity = 5000;

    // The engine of this platform, with a fresh screen of `rows` × `columns`.
    static std::unique_ptr<TerminalEngine> create(int rows, int columns);

    virtual ~TerminalEngine() = default;

    virtual void setHandlers(Handlers handlers) = 0;

    // Bytes the child wrote.
    virtual void feed(const char* bytes, size_t length) = 0;
    virtual void resize(int rows, int columns) = 0;
    // Screen, modes and scroll-back as in a fresh terminal; colours and palette stay.
    virtual void reset() = 0;

    virtual void setDefaultColors(const QColor& foreground, const QColor& background) = 0;
    // Indexed colours 0 to 15, in index order.
    virtual void setPalette(const std::array<PaletteColor, 16>& palette) = 0;

    // `line` from -scrollbackSize() to rows - 1, `column` from 0 to columns - 1.
    virtual Cell cell(int line, int column) const = 0;
    virtual LineSize lineSize(int line) const = 0;
    virtual int scrollbackSize() const = 0;
    // Lines ever dropped from the front of the scroll-back (to make room, or by reset), so that
    // `scrollbackDropped() + index` names a kept line for as long as it is kept.
    virtual qint64 scrollbackDropped() const = 0;

    // Column in x, row in y.
    virtual QPoint cursorPosition() const = 0;
    virtual bool cursorVisible() const = 0;
    virtual CursorShape cursorShape() const = 0;
    virtual bool altScreen() const = 0;
    virtual bool reverseScreen() const = 0;
    virtual MouseMode mouseMode() const = 0;
    virtual QString title() const = 0;

    // Cursor, editing, function and keypad keys (Qt's key codes); false for a key that is typed
    // as a character instead.
    virtual bool key(int qtKey, Qt::KeyboardModifiers modifiers) = 0;
    virtual void character(uint32_t character, Qt::KeyboardModifiers modifiers) = 0;
    // Marks pasted text, which the owner writes in between, when the program asked for it.
    virtual void startPaste() = 0;
    virtual void endPaste() = 0;
    virtual void mouseMove(int row, int column, Qt::KeyboardModifiers modifiers) = 0;
    // Buttons 1 left, 2 middle, 3 right, 4 and 5 the wheel up and down.
    virtual void mouseButton(int button, bool pressed, Qt::KeyboardModifiers modifiers) = 0;
    virtual void focusIn() = 0;
    virtual void focusOut() = 0;
};
