#pragma once

#include <vterm.h>

#include <functional>
#include <vector>

// The cells of one screen (the normal or the alternate one), filled from libvterm's state
// layer. Rows sit in a ring of slots: scrolling a region turns the ring instead of copying the
// cells, so a line of output costs one row's worth of work however tall the screen is.
//
// The state layer can hand out rectangles and positions outside the screen; every one is
// clipped here, and whatever lies outside is ignored.
class ScreenStore {
public:
    // A line's size comes beside its cells, which may still carry the size they were written in.
    using PushLine = std::function<void(const VTermScreenCell* cells, int columns, VTermLineInfo info)>;
    using PopLine = std::function<bool(VTermScreenCell* cells, int columns)>;

    ScreenStore(int rows, int columns, const VTermScreenCell& blank);

    int rows() const { return rows_; }
    int columns() const { return columns_; }

    const VTermScreenCell& at(int row, int column) const { return cells_[slotStart(row) + column]; }
    VTermLineInfo lineInfo(int row) const { return info_[size_t(order_[size_t(row)])]; }

    // `pen` gives the attributes and colours of the glyph.
    void putGlyph(const VTermGlyphInfo& info, VTermPos position, const VTermScreenCell& pen);
    // `count` one-cell characters from `position` rightward, as `count` calls of putGlyph would.
    void putAscii(const char* bytes, int count, VTermPos position, const VTermGlyphInfo& info,
        const VTermScreenCell& pen);
    // `count` characters of one code point each, `widths[i]` cells wide, from `position`
    // rightward, each where the one before ended, as `count` calls of putGlyph would.
    void putChars(const uint32_t* chars, const int* widths, int count, VTermPos position, const VTermGlyphInfo& info,
        const VTermScreenCell& pen);
    // Content moves up by `downward` rows (down when negative) and left by `rightward` columns;
    // what is uncovered is blanked in `pen`'s colours. Lines that leave the top of the whole
    // screen go to `push` when it is set.
    void scrollRect(VTermRect rect, int downward, int rightward, const VTermScreenCell& pen, const PushLine& push);
    void moveRect(VTermRect destination, VTermRect source);
    // A selective erase (DECSED, DECSEL) leaves the cells written under DECSCA protection.
    void erase(VTermRect rect, const VTermScreenCell& pen, bool selective = false);
    void setLineInfo(int row, const VTermLineInfo& info);
    // Keeps the cursor's line on the screen: shrinking puts lines above it into `push`, growing
    // takes them back from `pop`. Returns how many rows the content (and the cursor) moved down.
    int resize(int rows, int columns, int cursorRow, const VTermScreenCell& blank, const PushLine& push,
        const PopLine& pop);
    void clear(const VTermScreenCell& blank);

private:
    size_t slotStart(int row) const { return size_t(order_[size_t(row)]) * size_t(columns_); }
    VTermScreenCell* row(int index) { return &cells_[slotStart(index)]; }
    bool clip(VTermRect& rect) const;
    void blankRow(int index, const VTermScreenCell& blank);
    void pushRow(int index, const PushLine& push);
    static VTermScreenCell blankOf(const VTermScreenCell& pen);

    int rows_;
    int columns_;
    std::vector<VTermScreenCell> cells_;
    std::vector<int> order_;          // screen row -> slot
    std::vector<VTermLineInfo> info_; // by slot
    std::vector<VTermScreenCell> spare_; // the buffer before the last resize
};
