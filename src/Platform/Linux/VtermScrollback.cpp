#include "Platform/Linux/VtermScrollback.h"

#include <QtGlobal>

#include <algorithm>

namespace {

bool blank(const VTermScreenCell& cell)
{
    return cell.chars[0] == 0 && VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) && !cell.attrs.reverse;
}

} // namespace

VtermScrollback::VtermScrollback(int capacity)
    : capacity_(qMax(1, capacity))
    , lines_(size_t(capacity_))
{
}

const std::vector<VTermScreenCell>& VtermScrollback::line(int index) const
{
    return lines_[size_t(slot(index))];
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
    // Assigning into the slot's vector reuses its storage once the ring has come round.
    std::vector<VTermScreenCell>& line = lines_[size_t(slot(size_))];
    line.assign(cells, cells + used);
    for (VTermScreenCell& cell : line) {
        cell.attrs.dwl = info.doublewidth;
        cell.attrs.dhl = info.doubleheight;
    }
    ++size_;
}

bool VtermScrollback::pop(VTermScreenCell* cells, int columns, const VTermScreenCell& blank)
{
    if (size_ == 0)
        return false;
    const std::vector<VTermScreenCell>& newest = line(size_ - 1);
    const int kept = qMin(columns, int(newest.size()));
    std::copy_n(newest.begin(), kept, cells);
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
