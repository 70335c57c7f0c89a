#pragma once

#include "Platform/Linux/ScreenStore.h"
#include "Platform/Linux/VtermScrollback.h"
#include "Platform/TerminalEngine.h"

#include <vterm.h>

// The terminal engine on libvterm: its parser and state layers, with the cells kept in screen
// stores of our own (libvterm's screen layer copies the whole screen for every scrolled line,
// and writes outside its buffer on some input), the scroll-back in a ring of our own, and
// colours 16 to 255 resolved as xterm defines them.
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

    void setProperty(VTermProp property, const VTermValue& value);
    void setPen(VTermAttr attribute, const VTermValue& value);
    void resetPen();
    void pushLine(const VTermScreenCell* cells, int columns, VTermLineInfo info);
    bool popLine(VTermScreenCell* cells, int columns);
    bool osc(const char* command, size_t length);
    int resizeScreens(int rows, int columns, VTermPos* delta);
    VTermScreenCell defaultBlank() const;
    ScreenStore& screen() { return altScreen_ ? alternate_ : normal_; }
    const ScreenStore& screen() const { return altScreen_ ? alternate_ : normal_; }

    VTermScreenCell rawCell(int line, int column) const;
    QColor resolve(VTermColor color, const QColor& fallback) const;
    QColor toRgb(VTermColor color) const;

    VTerm* vt_ = nullptr;
    VTermState* state_ = nullptr;
    ScreenStore normal_;
    ScreenStore alternate_;
    ScreenStore::PushLine push_;
    ScreenStore::PopLine pop_;
    VTermScreenCell pen_ = {};
    // Set by the state's callbacks during a feed; the owner hears of it once per feed.
    bool damaged_ = false;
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
