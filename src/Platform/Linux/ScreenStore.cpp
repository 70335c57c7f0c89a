#include "Platform/Linux/ScreenStore.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

constexpr uint32_t continuation = uint32_t(-1); // the right half of a wide character

bool blankCell(const VTermScreenCell& cell) { return cell.chars[0] == 0; }

// An empty cell in the pen's colours and attributes, with the line size and protection of the text.
VTermScreenCell penCell(const VTermScreenCell& pen, const VTermGlyphInfo& info)
{
    VTermScreenCell cell = {};
    cell.attrs = pen.attrs;
    cell.attrs.dwl = info.dwl;
    cell.attrs.dhl = info.dhl;
    cell.attrs.protected_cell = info.protected_cell;
    cell.fg = pen.fg;
    cell.bg = pen.bg;
    return cell;
}

} // namespace

ScreenStore::ScreenStore(int rows, int columns, const VTermScreenCell& blank)
    : rows_(std::max(rows, 1))
    , columns_(std::max(columns, 1))
    , cells_(size_t(rows_) * size_t(columns_), blank)
    , order_(size_t(rows_))
    , info_(size_t(rows_), VTermLineInfo{})
{
    for (int index = 0; index < rows_; ++index)
        order_[size_t(index)] = index;
}

VTermScreenCell ScreenStore::blankOf(const VTermScreenCell& pen)
{
    VTermScreenCell blank = {};
    blank.width = 1;
    blank.fg = pen.fg;
    blank.bg = pen.bg;
    return blank;
}

bool ScreenStore::clip(VTermRect& rect) const
{
    rect.start_row = std::max(rect.start_row, 0);
    rect.start_col = std::max(rect.start_col, 0);
    rect.end_row = std::min(rect.end_row, rows_);
    rect.end_col = std::min(rect.end_col, columns_);
    return rect.start_row < rect.end_row && rect.start_col < rect.end_col;
}

void ScreenStore::putGlyph(const VTermGlyphInfo& info, VTermPos position, const VTermScreenCell& pen)
{
    if (position.row < 0 || position.row >= rows_ || position.col < 0 || position.col >= columns_)
        return;
    VTermScreenCell* cells = row(position.row);
    VTermScreenCell& cell = cells[position.col];
    cell = penCell(pen, info);
    if (info.chars)
        for (int count = 0; count < VTERM_MAX_CHARS_PER_CELL && info.chars[count]; ++count)
            cell.chars[count] = info.chars[count];
    cell.width = char(std::clamp(info.width, 1, 2));
    // The right half of a wide character that fits on the line.
    for (int extra = 1; extra < info.width && position.col + extra < columns_; ++extra) {
        VTermScreenCell& half = cells[position.col + extra];
        half = cell;
        half.chars[0] = continuation;
        half.chars[1] = 0;
        half.width = 1;
    }
}

void ScreenStore::putAscii(const char* bytes, int count, VTermPos position, const VTermGlyphInfo& info,
    const VTermScreenCell& pen)
{
    if (position.row < 0 || position.row >= rows_ || position.col >= columns_)
        return;
    const int skipped = std::max(0, -position.col);
    const int first = position.col + skipped;
    const int last = std::min(columns_, position.col + count);
    if (first >= last)
        return;
    VTermScreenCell* cells = row(position.row);
    bytes += skipped;
    cells[first] = penCell(pen, info);
    cells[first].width = 1;
    cells[first].chars[0] = uint32_t(uint8_t(*bytes++));
    // The others are copies of the first with their own character. Copied from a cell made on
    // the stack, each copy waited for that cell's attribute bits to be written again.
    for (int column = first + 1; column < last; ++column) {
        cells[column] = cells[first];
        cells[column].chars[0] = uint32_t(uint8_t(*bytes++));
    }
}

void ScreenStore::putChars(const uint32_t* chars, const int* widths, int count, VTermPos position,
    const VTermGlyphInfo& info, const VTermScreenCell& pen)
{
    if (position.row < 0 || position.row >= rows_)
        return;
    // Cells are copies of these with their own character (changing one cell on the stack for
    // each character made every copy wait for the change to be written).
    VTermScreenCell narrow = penCell(pen, info);
    narrow.width = 1;
    VTermScreenCell wide = narrow;
    wide.width = 2;
    VTermScreenCell half = narrow;
    half.chars[0] = continuation;
    VTermScreenCell* const cells = row(position.row);
    int column = position.col;
    for (int index = 0; index < count; column += widths[index], ++index) {
        if (column < 0 || column >= columns_)
            continue;
        const bool isWide = widths[index] > 1;
        cells[column] = isWide ? wide : narrow;
        cells[column].chars[0] = chars[index];
        // The right half of a wide character that fits on the line.
        if (isWide && column + 1 < columns_)
            cells[column + 1] = half;
    }
}

void ScreenStore::blankRow(int index, const VTermScreenCell& blank)
{
    // Every scrolled line blanks a row: copying the row's own blank start over the rest, in
    // doubling steps, costs a few copies where filling it went cell by cell.
    VTermScreenCell* const cells = row(index);
    cells[0] = blank;
    for (int done = 1; done < columns_; done *= 2)
        std::memcpy(cells + done, cells, size_t(std::min(done, columns_ - done)) * sizeof(VTermScreenCell));
    info_[size_t(order_[size_t(index)])] = VTermLineInfo{};
}

void ScreenStore::pushRow(int index, const PushLine& push)
{
    push(row(index), columns_, lineInfo(index));
}

void ScreenStore::scrollRect(VTermRect rect, int downward, int rightward, const VTermScreenCell& pen,
    const PushLine& push)
{
    const bool fromTop = rect.start_row <= 0;
    if (!clip(rect) || (downward == 0 && rightward == 0))
        return;
    const int height = rect.end_row - rect.start_row;
    const int width = rect.end_col - rect.start_col;
    const VTermScreenCell blank = blankOf(pen);

    if (rightward == 0 && width == columns_) {
        // Whole rows: turn the ring over the region.
        const int count = std::min(std::abs(downward), height);
        const auto first = order_.begin() + rect.start_row;
        const auto last = order_.begin() + rect.end_row;
        if (downward > 0) {
            if (fromTop && push)
                for (int index = 0; index < count; ++index)
                    pushRow(rect.start_row + index, push);
            std::rotate(first, first + count, last);
            for (int index = rect.end_row - count; index < rect.end_row; ++index)
                blankRow(index, blank);
        } else {
            std::rotate(first, last - count, last);
            for (int index = rect.start_row; index < rect.start_row + count; ++index)
                blankRow(index, blank);
        }
        return;
    }

    if (std::abs(downward) >= height || std::abs(rightward) >= width) {
        erase(rect, pen);
        return;
    }
    VTermRect source = rect;
    VTermRect destination = rect;
    VTermRect uncoveredRows = rect;
    VTermRect uncoveredColumns = rect;
    if (downward >= 0) {
        source.start_row += downward;
        destination.end_row -= downward;
        uncoveredRows.start_row = rect.end_row - downward;
    } else {
        source.end_row += downward;
        destination.start_row -= downward;
        uncoveredRows.end_row = rect.start_row - downward;
    }
    if (rightward >= 0) {
        source.start_col += rightward;
        destination.end_col -= rightward;
        uncoveredColumns.start_col = rect.end_col - rightward;
    } else {
        source.end_col += rightward;
        destination.start_col -= rightward;
        uncoveredColumns.end_col = rect.start_col - rightward;
    }
    moveRect(destination, source);
    if (downward != 0)
        erase(uncoveredRows, pen);
    if (rightward != 0)
        erase(uncoveredColumns, pen);
}

void ScreenStore::moveRect(VTermRect destination, VTermRect source)
{
    // Both rectangles are cut to the part that lies on the screen for each of them.
    const int rowShift = destination.start_row - source.start_row;
    const int columnShift = destination.start_col - source.start_col;
    source.end_row = std::min(source.end_row, source.start_row + (destination.end_row - destination.start_row));
    source.end_col = std::min(source.end_col, source.start_col + (destination.end_col - destination.start_col));
    if (!clip(source))
        return;
    destination = {source.start_row + rowShift, source.end_row + rowShift, source.start_col + columnShift,
        source.end_col + columnShift};
    if (!clip(destination))
        return;
    source = {destination.start_row - rowShift, destination.end_row - rowShift, destination.start_col - columnShift,
        destination.end_col - columnShift};

    const int height = destination.end_row - destination.start_row;
    const int width = destination.end_col - destination.start_col;
    const bool wholeRows = width == columns_;
    // Rows are walked away from the side they move to, so overlapping rows are read first.
    for (int step = 0; step < height; ++step) {
        const int offset = rowShift > 0 ? height - 1 - step : step;
        const int from = source.start_row + offset;
        const int to = destination.start_row + offset;
        std::memmove(row(to) + destination.start_col, row(from) + source.start_col,
            size_t(width) * sizeof(VTermScreenCell));
        if (wholeRows)
            info_[size_t(order_[size_t(to)])] = info_[size_t(order_[size_t(from)])];
    }
}

void ScreenStore::erase(VTermRect rect, const VTermScreenCell& pen, bool selective)
{
    if (!clip(rect))
        return;
    const VTermScreenCell blank = blankOf(pen);
    for (int index = rect.start_row; index < rect.end_row; ++index) {
        VTermScreenCell* const first = row(index) + rect.start_col;
        VTermScreenCell* const last = row(index) + rect.end_col;
        if (selective)
            std::replace_if(first, last, [](const VTermScreenCell& cell) { return !cell.attrs.protected_cell; }, blank);
        else
            std::fill(first, last, blank);
    }
}

void ScreenStore::setLineInfo(int row, const VTermLineInfo& info)
{
    if (row >= 0 && row < rows_)
        info_[size_t(order_[size_t(row)])] = info;
}

int ScreenStore::resize(int rows, int columns, int cursorRow, const VTermScreenCell& blank, const PushLine& push,
    const PopLine& pop)
{
    rows = std::max(rows, 1);
    columns = std::max(columns, 1);
    // Old rows in their new order, and the lines that come back above them.
    std::vector<std::vector<VTermScreenCell>> kept;
    std::vector<VTermLineInfo> keptInfo;
    int first = 0;
    int last = rows_;
    // Blank rows below the cursor go first, then lines from the top into the scroll-back.
    while (last - first > rows && last - 1 > cursorRow
        && std::all_of(row(last - 1), row(last - 1) + columns_, blankCell))
        --last;
    // Lines above the cursor go into the scroll-back; should the cursor's line still not fit,
    // the rows below it are cut.
    int moved = 0;
    while (last - first > rows && first < cursorRow) {
        if (push)
            pushRow(first, push);
        ++first;
        --moved;
    }
    last = std::min(last, first + rows);
    std::vector<std::vector<VTermScreenCell>> popped;
    std::vector<VTermScreenCell> incoming(size_t(columns), blank);
    while (pop && int(popped.size()) + (last - first) < rows && pop(incoming.data(), columns)) {
        popped.push_back(incoming);
        ++moved;
    }

    // The old buffer is kept for the next resize: a window being dragged resizes often.
    std::vector<VTermScreenCell>& cells = spare_;
    cells.assign(size_t(rows) * size_t(columns), blank);
    std::vector<VTermLineInfo> info(size_t(rows), VTermLineInfo{});
    int target = 0;
    for (auto line = popped.rbegin(); line != popped.rend(); ++line, ++target) {
        std::copy(line->begin(), line->end(), cells.begin() + std::ptrdiff_t(target) * columns);
        info[size_t(target)] = {line->front().attrs.dwl, line->front().attrs.dhl};
    }
    const int width = std::min(columns, columns_);
    for (int index = first; index < last && target < rows; ++index, ++target) {
        std::copy_n(row(index), width, cells.begin() + std::ptrdiff_t(target) * columns);
        info[size_t(target)] = lineInfo(index);
    }
    // A wide character cut in half at the new right edge leaves a blank.
    if (columns < columns_)
        for (int index = 0; index < rows; ++index) {
            VTermScreenCell& edge = cells[size_t(index) * size_t(columns) + size_t(columns - 1)];
            if (edge.width > 1)
                edge = blank;
        }

    rows_ = rows;
    columns_ = columns;
    cells_.swap(spare_);
    info_ = std::move(info);
    order_.resize(size_t(rows_));
    for (int index = 0; index < rows_; ++index)
        order_[size_t(index)] = index;
    return moved;
}

void ScreenStore::clear(const VTermScreenCell& blank)
{
    std::fill(cells_.begin(), cells_.end(), blank);
    std::fill(info_.begin(), info_.end(), VTermLineInfo{});
}
