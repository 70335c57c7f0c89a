#pragma once

#include <QtGlobal>
#include <vterm.h>

#include <vector>

// The lines that scrolled off the top of the screen, oldest first, in a ring of fixed
// capacity: when full, a new line takes the place of the oldest. Trailing blank cells are not
// kept, so short lines cost little.
class VtermScrollback {
public:
    explicit VtermScrollback(int capacity);

    int capacity() const { return capacity_; }
    int size() const { return size_; }
    // Lines ever dropped from the front (to make room or by clear), so that
    // `dropped() + index` names a line for as long as it is kept.
    qint64 dropped() const { return dropped_; }

    // `line(0)` is the oldest line kept.
    const std::vector<VTermScreenCell>& line(int index) const;
    // Every kept cell is marked with the line's size.
    void push(const VTermScreenCell* cells, int columns, VTermLineInfo info);
    // Takes the newest line back into `cells`, padded with `blank`; false when empty.
    bool pop(VTermScreenCell* cells, int columns, const VTermScreenCell& blank);
    void clear();

private:
    int slot(int index) const { return (first_ + index) % capacity_; }

    int capacity_;
    int first_ = 0;
    int size_ = 0;
    qint64 dropped_ = 0;
    std::vector<std::vector<VTermScreenCell>> lines_;
};
