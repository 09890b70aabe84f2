#include "platform/RowBands.h"

#include <algorithm>

namespace korvath {

void RowBands::Add(int first, int end, int gap) {
    if (first >= end) return;
    // The runs before it and apart from it stay; those it reaches are
    // swallowed into it.
    int i = 0;
    while (i < count_ && bands_[static_cast<size_t>(i)].End + gap < first) ++i;
    int j = i;
    while (j < count_ && bands_[static_cast<size_t>(j)].First <= end + gap) {
        first = std::min(first, bands_[static_cast<size_t>(j)].First);
        end = std::max(end, bands_[static_cast<size_t>(j)].End);
        ++j;
    }
    // j - i runs become one: shift the rest into place.
    const int removed = j - i;
    if (removed == 0) {
        std::move_backward(bands_.begin() + i, bands_.begin() + count_, bands_.begin() + count_ + 1);
        ++count_;
    } else if (removed > 1) {
        std::move(bands_.begin() + j, bands_.begin() + count_, bands_.begin() + i + 1);
        count_ -= removed - 1;
    }
    bands_[static_cast<size_t>(i)] = {first, end};
    if (count_ <= kMost) return;
    // One run too many: the two with the fewest rows between them become one.
    int closest = 0;
    for (int k = 1; k + 1 < count_; ++k)
        if (bands_[static_cast<size_t>(k + 1)].First - bands_[static_cast<size_t>(k)].End <
            bands_[static_cast<size_t>(closest + 1)].First - bands_[static_cast<size_t>(closest)].End)
            closest = k;
    bands_[static_cast<size_t>(closest)].End = bands_[static_cast<size_t>(closest + 1)].End;
    std::move(bands_.begin() + closest + 2, bands_.begin() + count_, bands_.begin() + closest + 1);
    --count_;
}

void RowBands::Add(const RowBands& other, int gap) {
    for (const Band& b : other) Add(b.First, b.End, gap);
}

int RowBands::Rows() const {
    int rows = 0;
    for (const Band& b : *this) rows += b.Size();
    return rows;
}

bool RowBands::Holds(int row) const {
    for (const Band& b : *this)
        if (row >= b.First && row < b.End) return true;
    return false;
}

bool operator==(const RowBands& a, const RowBands& b) {
    if (a.count_ != b.count_) return false;
    for (int i = 0; i < a.count_; ++i)
        if (a[i].First != b[i].First || a[i].End != b[i].End) return false;
    return true;
}

}  // namespace korvath
