#pragma once

#include <QtGlobal>
#include <vterm.h>

#include <cstdint>
#include <vector>

// The lines that scrolled off the top of the screen, oldest first, at most `capacity` of them:
// when full, a new line takes the place of the oldest. Trailing blank cells are not kept, and a
// line is kept as its characters and the runs of cells that look alike (a few per line), not as
// whole cells: a flood of output pushes a line for every line it prints. The lines lie one
// after another in one ring of words, so that a push writes a few hundred bytes in a row, which
// the processor can fetch ahead, rather than into vectors of their own scattered over
// megabytes. The ring grows while lines do not fit: to twice what `capacity` of the longest
// lines take at the most.
class VtermScrollback {
public:
    explicit VtermScrollback(int capacity);

    int capacity() const { return capacity_; }
    int size() const { return size_; }
    // Lines ever dropped from the front (to make room or by clear), so that
    // `dropped() + index` names a line for as long as it is kept.
    qint64 dropped() const { return dropped_; }

    // `index` 0 is the oldest line kept. A line keeps `width(index)` cells.
    int width(int index) const { return int(words_[line(index).at]); }
    // The cell as it was pushed, marked with the line's size; `column` < width(index).
    VTermScreenCell cell(int index, int column) const;
    void push(const VTermScreenCell* cells, int columns, VTermLineInfo info);
    // Takes the newest line back into `cells`, padded with `blank`; false when empty.
    bool pop(VTermScreenCell* cells, int columns, const VTermScreenCell& blank);
    void clear();

private:
    // A line's words: its width, each cell's first character, its runs of cells that differ in
    // nothing but their characters (the first column, then the cells' bytes from their width on:
    // width, attributes and colours, as stored), and its cells of more than one character (the
    // column, then the characters after the first).
    static constexpr size_t runWords = 5;
    static constexpr size_t joinedWords = VTERM_MAX_CHARS_PER_CELL;
    struct Line {
        size_t at; // first word
        uint32_t runs;
        uint32_t joined;
        VTermLineInfo info;
        size_t words(int width) const { return 1 + size_t(width) + runs * runWords + joined * joinedWords; }
    };

    int slot(int index) const { return (first_ + index) % capacity_; }
    const Line& line(int index) const { return lines_[size_t(slot(index))]; }
    // The word after the newest line.
    size_t end() const;
    // Where a line of `words` words goes, after the newest; the ring grows where the oldest
    // line is in the way.
    size_t place(size_t words);
    void grow(size_t least);

    int capacity_;
    int first_ = 0;
    int size_ = 0;
    qint64 dropped_ = 0;
    std::vector<Line> lines_;
    std::vector<uint32_t> words_;
    // The line being pushed, gathered here before it is copied into the ring.
    std::vector<uint32_t> chars_;
    std::vector<uint32_t> runs_;
    std::vector<uint32_t> joined_;
};
