#include "Platform/Linux/VtermScrollback.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

bool blank(const VTermScreenCell& cell)
{
    return cell.chars[0] == 0 && VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) && !cell.attrs.reverse;
}

// A cell's bytes from its width on, which a run keeps for all its cells; loaded as two words,
// so that telling whether a cell starts a run takes two comparisons.
constexpr size_t lookOffset = offsetof(VTermScreenCell, width);
constexpr size_t lookSize = sizeof(VTermScreenCell) - lookOffset;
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

// Of `count` entries of `stride` words that start with their column, in order of it: the last
// one at or before `column`, or `count` when there is none.
uint32_t lastUpTo(const uint32_t* entries, uint32_t count, size_t stride, uint32_t column)
{
    uint32_t low = 0;
    uint32_t high = count;
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        if (entries[middle * stride] <= column)
            low = middle + 1;
        else
            high = middle;
    }
    return low == 0 ? count : low - 1;
}

// The smallest ring, in words: a few screens of lines.
constexpr size_t firstWords = 16 * 1024;

} // namespace

VtermScrollback::VtermScrollback(int capacity)
    : capacity_(qMax(1, capacity))
    , lines_(size_t(capacity_))
{
}

VTermScreenCell VtermScrollback::cell(int index, int column) const
{
    const Line& kept = line(index);
    const uint32_t* const chars = words_.data() + kept.at + 1;
    const uint32_t* const runs = chars + width(index);
    const uint32_t* const joined = runs + kept.runs * runWords;
    // The first run starts at column 0.
    const uint32_t run = lastUpTo(runs, kept.runs, runWords, uint32_t(column));
    VTermScreenCell cell = {};
    cell.chars[0] = chars[column];
    std::memcpy(reinterpret_cast<char*>(&cell) + lookOffset, runs + run * runWords + 1, lookSize);
    // Every kept cell is marked with the line's size, whatever size it was written in.
    cell.attrs.dwl = kept.info.doublewidth;
    cell.attrs.dhl = kept.info.doubleheight;
    const uint32_t more = lastUpTo(joined, kept.joined, joinedWords, uint32_t(column));
    if (more != kept.joined && joined[more * joinedWords] == uint32_t(column))
        std::copy_n(joined + more * joinedWords + 1, joinedWords - 1, cell.chars + 1);
    return cell;
}

void VtermScrollback::push(const VTermScreenCell* cells, int columns, VTermLineInfo info)
{
    int used = columns;
    while (used > 0 && blank(cells[used - 1]))
        --used;
    if (size_ == capacity_) {
        first_ = slot(1);
        --size_;
        ++dropped_;
    }
    // The ring's memory after the newest line was last written thousands of lines ago: it is
    // fetched while the line is gathered, where the memory is at hand, and then copied there.
    const size_t next = end();
    for (size_t word = next; word < std::min(words_.size(), next + 1 + size_t(used) * 2); word += 16)
        __builtin_prefetch(words_.data() + word, 1);
    // Only ever grown: resizing them to each line filled what a shorter line left with zeros.
    if (chars_.size() < size_t(used)) {
        chars_.resize(size_t(used));
        runs_.resize(size_t(used) * runWords);
    }
    joined_.clear();
    uint32_t* const chars = chars_.data();
    uint32_t* run = runs_.data();
    Look previous = {};
    for (int column = 0; column < used; ++column) {
        const VTermScreenCell& cell = cells[column];
        chars[column] = cell.chars[0];
        if (cell.chars[1] != 0) {
            joined_.push_back(uint32_t(column));
            joined_.insert(joined_.end(), cell.chars + 1, cell.chars + VTERM_MAX_CHARS_PER_CELL);
        }
        const Look look = lookOf(cell);
        if (column > 0 && look == previous)
            continue;
        previous = look;
        run[0] = uint32_t(column);
        std::memcpy(run + 1, &look, lookSize);
        run += runWords;
    }

    Line line;
    line.runs = uint32_t(size_t(run - runs_.data()) / runWords);
    line.joined = uint32_t(joined_.size() / joinedWords);
    line.info = info;
    line.at = place(line.words(used));
    uint32_t* into = words_.data() + line.at;
    *into++ = uint32_t(used);
    into = std::copy_n(chars, used, into);
    into = std::copy(runs_.data(), run, into);
    std::copy(joined_.begin(), joined_.end(), into);
    lines_[size_t(slot(size_))] = line;
    ++size_;
}

size_t VtermScrollback::end() const
{
    if (size_ == 0)
        return 0;
    const Line& newest = line(size_ - 1);
    return newest.at + newest.words(width(size_ - 1));
}

size_t VtermScrollback::place(size_t words)
{
    for (;;) {
        if (size_ == 0) {
            if (words <= words_.size())
                return 0;
        } else {
            const size_t after = end();
            const size_t oldest = line(0).at;
            // No line is empty (each has its width), so the oldest starts at or after the
            // newest's end only once the lines have come round to the start of the ring.
            if (oldest >= after) {
                if (after + words <= oldest)
                    return after;
            } else {
                if (after + words <= words_.size())
                    return after;
                if (words <= oldest)
                    return 0;
            }
        }
        grow(words);
    }
}

void VtermScrollback::grow(size_t least)
{
    size_t kept = 0;
    for (int index = 0; index < size_; ++index)
        kept += line(index).words(width(index));
    // The lines, oldest first, from the start of a ring at least twice as large.
    std::vector<uint32_t> grown(std::max({2 * words_.size(), kept + least, firstWords}));
    size_t at = 0;
    for (int index = 0; index < size_; ++index) {
        Line& moved = lines_[size_t(slot(index))];
        const size_t count = moved.words(width(index));
        std::copy_n(words_.data() + moved.at, count, grown.data() + at);
        moved.at = at;
        at += count;
    }
    words_.swap(grown);
}

bool VtermScrollback::pop(VTermScreenCell* cells, int columns, const VTermScreenCell& blank)
{
    if (size_ == 0)
        return false;
    const int kept = qMin(columns, width(size_ - 1));
    for (int column = 0; column < kept; ++column)
        cells[column] = cell(size_ - 1, column);
    std::fill(cells + kept, cells + columns, blank);
    --size_;
    return true;
}

void VtermScrollback::clear()
{
    dropped_ += size_;
    first_ = 0;
    size_ = 0;
}
