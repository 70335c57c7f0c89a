#pragma once

#include "Platform/Linux/VtermScrollback.h"
#include "Platform/TerminalEngine.h"

#include <vterm.h>

// The terminal engine on libvterm: its parser, state and screen layers, with the scroll-back
// kept in a ring of our own and colours 16 to 255 resolved as xterm defines them.
class VtermEngine final : public TerminalEngine {
public:
    VtermEngine(int rows, int columns);
    ~VtermEngine() override;
    VtermEngine(const VtermEngine&) = delete;
    VtermEngine& operator=(const VtermEngine&) = delete;

    void setHandlers(Handlers handlers) override { handlers_ = std::move(handlers); }

    void feed(const char* bytes, size_t length) override;
    void resize(int rows, int columns) override;
    void reset() override;

    void setDefaultColors(const QColor& foreground, const QColor& background) override;
    void setPalette(const std::array<PaletteColor, 16>& palette) override;

    Cell cell(int line, int column) const override;
    LineSize lineSize(int line) const override;
    int scrollbackSize() const override { return scrollback_.size(); }
    qint64 scrollbackDropped() const override { return scrollback_.dropped(); }

    QPoint cursorPosition() const override;
    bool cursorVisible() const override { return cursorVisible_; }
    CursorShape cursorShape() const override { return cursorShape_; }
    bool altScreen() const override { return altScreen_; }
    bool reverseScreen() const override { return reverseScreen_; }
    MouseMode mouseMode() const override { return mouseMode_; }
    QString title() const override { return title_; }

    bool key(int qtKey, Qt::KeyboardModifiers modifiers) override;
    void character(uint32_t character, Qt::KeyboardModifiers modifiers) override;
    void startPaste() override;
    void endPaste() override;
    void mouseMove(int row, int column, Qt::KeyboardModifiers modifiers) override;
    void mouseButton(int button, bool pressed, Qt::KeyboardModifiers modifiers) override;
    void focusIn() override;
    void focusOut() override;

private:
    struct Callbacks;

    void damaged();
    void setProperty(VTermProp property, const VTermValue& value);
    void pushLine(int columns, const VTermScreenCell* cells);
    bool popLine(int columns, VTermScreenCell* cells);
    bool osc(const char* command, size_t length);

    VTermScreenCell rawCell(int line, int column) const;
    QColor resolve(VTermColor color, const QColor& fallback) const;
    QColor toRgb(VTermColor color) const;

    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    VTermState* state_ = nullptr;
    VtermScrollback scrollback_{scrollbackCapacity};
    Handlers handlers_;

    QColor foreground_;
    QColor background_;
    QString title_;
    bool cursorVisible_ = true;
    CursorShape cursorShape_ = CursorShape::block;
    bool altScreen_ = false;
    bool reverseScreen_ = false;
    MouseMode mouseMode_ = MouseMode::none;
};
