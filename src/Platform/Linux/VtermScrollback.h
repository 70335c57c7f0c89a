#pragma once

#include <QtGlobal>
#include <vterm.h>

#include <cstdint>
#include <vector>

// The lines that scrolled off the top of the screen, oldest first, in a ring of fixed
// capacity: when full, a new line takes the place of the oldest. Trailing blank cells are not
// kept, and a line is kept as its characters and the runs of cells that look alike (a few
// per line), not as whole cells: a flood of output pushes a line for every line it prints,
// and writing whole cells into a ring of megabytes took a third of the time.
class VtermScrollback {
public:
    explicit VtermScrollback(int capacity);

    int capacity() const { return capacity_; }
    int size() const { return size_; }
    // Lines ever dropped from the front (to make room or by clear), so that
    // `dropped() + index` names a line for as long as it is kept.
    qint64 dropped() const { return dropped_; }

    // `index` 0 is the oldest line kept. A line keeps `width(index)` cells.
    int width(int index) const { return int(line(index).chars.size()); }
    // The cell as it was pushed, marked with the line's size; `column` < width(index).
    VTermScreenCell cell(int index, int column) const;
    void push(const VTermScreenCell* cells, int columns, VTermLineInfo info);
    // Takes the newest line back into `cells`, padded with `blank`; false when empty.
    bool pop(VTermScreenCell* cells, int columns, const VTermScreenCell& blank);
    void clear();

private:
    // Cells side by side that differ in nothing but their characters.
    struct Run {
        int start; // first column
        // The cells' bytes from their width on: width, attributes and colours, as stored.
        uint32_t look[4];
    };
    // A cell of more than one character (a letter and its combining marks).
    struct Joined {
        int column;
        uint32_t more[VTERM_MAX_CHARS_PER_CELL - 1];
    };
    struct Line {
        std::vector<uint32_t> chars; // each cell's first character
        std::vector<Run> runs;
        std::vector<Joined> joined; // by column
        VTermLineInfo info;
    };


    int slot(int index) const { return (first_ + index) % capacity_; }
    const Line& line(int index) const { return lines_[size_t(slot(index))]; }

    int capacity_;
    int first_ = 0;
    int size_ = 0;
    qint64 dropped_ = 0;
    std::vector<Line> lines_;
};
