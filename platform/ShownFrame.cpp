#include "platform/ShownFrame.h"

#include <algorithm>
#include <cstring>

namespace korvath {

namespace {

constexpr size_t kRowBytes = sizeof(uint16_t) * kScreenWidth;

}  // namespace

RowBands ShownFrame::Take(const uint16_t* pixels, const RowBands& drawn) {
    uint16_t* shown = shown_.data();
    if (!known_) {
        std::copy(pixels, pixels + static_cast<size_t>(kScreenWidth) * kScreenHeight, shown);
        known_ = true;
        return RowBands(0, kScreenHeight);
    }
    RowBands changed;
    for (const RowBands::Band& band : drawn) {
        int run = -1;  // the first row of the run of changed rows being passed, or -1
        for (int y = band.First; y < band.End; ++y) {
            const uint16_t* from = pixels + static_cast<size_t>(y) * kScreenWidth;
            uint16_t* to = shown + static_cast<size_t>(y) * kScreenWidth;
            if (std::memcmp(from, to, kRowBytes) == 0) {
                if (run >= 0) changed.Add(run, y, kJoinGap);
                run = -1;
                continue;
            }
            std::memcpy(to, from, kRowBytes);
            if (run < 0) run = y;
        }
        if (run >= 0) changed.Add(run, band.End, kJoinGap);
    }
    return changed;
}

}  // namespace korvath
