// A few runs of rows, [First, End) each, in order, apart from one another:
// the rows of a frame that changed, the picture rows they reach, the rows a
// display buffer lacks. A run added joins the runs it overlaps or touches
// (or comes within `gap` rows of); past kMost runs, the two closest are
// joined, rows between them included. So the set only ever grows to a
// superset of what was added, which is what a copy needs: a row copied that
// did not change costs a little, a row missed would show stale pixels.
#pragma once

#include <array>
#include <cstddef>

namespace korvath {

class RowBands {
public:
    static constexpr int kMost = 8;
    struct Band {
        int First = 0;
        int End = 0;
        int Size() const { return End - First; }
    };

    RowBands() = default;
    // The rows [first, end) alone (none when first >= end).
    RowBands(int first, int end) { Add(first, end); }

    void Add(int first, int end, int gap = 0);
    void Add(const RowBands& other, int gap = 0);
    void Clear() { count_ = 0; }

    bool Empty() const { return count_ == 0; }
    int Count() const { return count_; }
    const Band& operator[](int i) const { return bands_[static_cast<std::size_t>(i)]; }
    const Band* begin() const { return bands_.data(); }
    const Band* end() const { return bands_.data() + count_; }
    // The rows in all runs.
    int Rows() const;
    // From the first row of the first run to the end of the last.
    Band Span() const { return Empty() ? Band{} : Band{bands_[0].First, bands_[static_cast<std::size_t>(count_ - 1)].End}; }
    bool Holds(int row) const;

    friend bool operator==(const RowBands& a, const RowBands& b);

private:
    std::array<Band, kMost + 1> bands_{};
    int count_ = 0;
};

}  // namespace korvath
