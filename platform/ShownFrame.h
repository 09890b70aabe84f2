// What the window shows: a copy of the last frame handed to the display, so
// that a frame equal to it is not converted, uploaded and presented again,
// and a changed one only in the rows that changed: a few runs of them, as an
// idle screen changes a few small places at once (a candle at the top, a
// blinking line at the foot).
#pragma once

#include <cstdint>
#include <vector>

#include "core/Platform.h"
#include "platform/RowBands.h"

namespace korvath {

class ShownFrame {
public:
    // Runs of changed rows this few rows apart are handed over as one.
    static constexpr int kJoinGap = 4;

    ShownFrame() : shown_(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0) {}

    // The rows of `pixels` (640x480 RGB565) that differ from the frame shown
    // last, as runs (see RowBands: more than RowBands::kMost runs join),
    // every row after Forget; the frame becomes the one shown, only the
    // rows that differ copied.
    RowBands Take(const uint16_t* pixels) { return Take(pixels, RowBands(0, kScreenHeight)); }
    // The same when only the rows in `drawn` may differ from the frame taken
    // last: the rest are not compared.
    RowBands Take(const uint16_t* pixels, const RowBands& drawn);

    // The display's copy is lost or stale (a new window size, an exposed
    // window): the next frame counts as changed throughout.
    void Forget() { known_ = false; }

    // The frame taken last (640x480 RGB565).
    const uint16_t* Pixels() const { return shown_.data(); }

private:
    std::vector<uint16_t> shown_;
    bool known_ = false;
};

}  // namespace korvath
