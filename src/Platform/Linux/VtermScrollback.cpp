/*
 * Compresses lines that leave the screen into per-line vectors and rebuilds them cell by cell when
 * asked. push trims the blank end and splits the rest into first characters, runs of equal look
 * and extra characters; cell joins the three again by binary search, which relies on push having
 * filled them in column order. pop rebuilds the newest line through cell before giving up its
 * slot. Dropping and clearing only move first_ and size_, so the slots keep their storage.
 */
#include "Platform/Linux/VtermScrollback.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

// An empty cell with a background of its own or in reverse video can be seen, so it must not be
// trimmed.
bool blank(const VTermScreenCell& cell)
{
    return cell.chars[0] == 0 && VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) && !cell.attrs.reverse;
}

// A cell's bytes from its width on, which a run keeps for all its cells; loaded as two words,
// so that telling whether a cell starts a run takes two comparisons.
constexpr size_t lookOffset = offsetof(VTermScreenCell, width);
constexpr size_t lookSize = sizeof(VTermScreenCell) - lookOffset;
// lookOf and Run::look hold exactly 16 bytes; a cell layout of another size must stop the build,
// since the copies would overrun them.
static_assert(lookSize == 2 * sizeof(uint64_t));

struct Look {
    uint64_t low;
    uint64_t high;
    bool operator==(const Look&) const = default;
};

Look lookOf(const VTermScreenCell& cell)
{
    Look look;
    std::memcpy(&look, reinterpret_cast<const char*>(&cell) + lookOffset, lookSize);
    return look;
}

} // namespace

VtermScrollback::VtermScrollback(int capacity)
    : capacity_(qMax(1, capacity))
    , lines_(size_t(capacity_))
{
}

VTermScreenCell VtermScrollback::cell(int index, int column) const
{
    const Line& kept = line(index);
    // Steps back from the first run that starts after the column: with runs at 0, 5 and 9, column
    // 7 finds 9 and takes 5. A predecessor exists because push starts the first run at column 0.
    const Run& run = *std::prev(std::upper_bound(kept.runs.begin(), kept.runs.end(), column,
        [](int column, const Run& run) { return column < run.start; }));
    VTermScreenCell cell = {};
    cell.chars[0] = kept.chars[size_t(column)];
    std::memcpy(reinterpret_cast<char*>(&cell) + lookOffset, run.look, lookSize);
    // Every kept cell is marked with the line's size, whatever size it was written in.
    cell.attrs.dwl = kept.info.doublewidth;
    cell.attrs.dhl = kept.info.doubleheight;
    const auto joined = std::lower_bound(kept.joined.begin(), kept.joined.end(), column,
        [](const Joined& joined, int column) { return joined.column < column; });
    if (joined != kept.joined.end() && joined->column == column)
        std::copy(std::begin(joined->more), std::end(joined->more), cell.chars + 1);
    return cell;
}

void VtermScrollback::push(const VTermScreenCell* cells, int columns, VTermLineInfo info)
{
    int used = columns;
    while (used > 0 && blank(cells[used - 1]))
        --used;
    // Dropping the oldest line first makes slot(size_) the slot just freed: with capacity 3 and
    // first_ 0, first_ becomes 1 and size_ 2, and (1 + 2) % 3 is slot 0.
    if (size_ == capacity_) {
        first_ = slot(1);
        --size_;
        ++dropped_;
    }
    // Assigning into the slot's vectors reuses their storage once the ring has come round.
    Line& line = lines_[size_t(slot(size_))];
    line.chars.resize(size_t(used));
    line.runs.clear();
    line.joined.clear();
    line.info = info;
    uint32_t* const chars = line.chars.data();
    Look previous = {};
    for (int column = 0; column < used; ++column) {
        const VTermScreenCell& cell = cells[column];
        chars[column] = cell.chars[0];
        if (cell.chars[1] != 0) {
            Joined& joined = line.joined.emplace_back();
            joined.column = column;
            std::copy(cell.chars + 1, cell.chars + VTERM_MAX_CHARS_PER_CELL, joined.more);
        }
        const Look look = lookOf(cell);
        // A real look may equal the zeroed `previous`, so column 0 starts a run whatever it holds.
        if (column > 0 && look == previous)
            continue;
        previous = look;
        Run& run = line.runs.emplace_back();
        run.start = column;
        std::memcpy(run.look, &look, lookSize);
    }
    ++size_;
}

bool VtermScrollback::pop(VTermScreenCell* cells, int columns, const VTermScreenCell& blank)
{
    if (size_ == 0)
        return false;
    const int kept = qMin(columns, width(size_ - 1));
    for (int column = 0; column < kept; ++column)
        cells[column] = cell(size_ - 1, column);
    std::fill(cells + kept, cells + columns, blank);
    // dropped_ stays, so the next line pushed takes over the number of the one taken back.
    --size_;
    return true;
}

void VtermScrollback::clear()
{
    dropped_ += size_;
    first_ = 0;
    size_ = 0;
}
