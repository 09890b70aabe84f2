#include "platform/ShownFrame.h"

#include <algorithm>
#include <cstring>

namespace korvath {

namespace {

constexpr size_t kRowBytes = sizeof(uint16_t) * kScreenWidth;

bool SameRow(const uint16_t* a, const uint16_t* b) { return std::memcmp(a, b, kRowBytes) == 0; }

}  // namespace

ShownFrame::Rows ShownFrame::Take(const uint16_t* pixels) {
    Rows rows{0, kScreenHeight};
    uint16_t* shown = shown_.data();
    if (known_) {
        while (rows.First < kScreenHeight && SameRow(pixels + rows.First * kScreenWidth, shown + rows.First * kScreenWidth))
            ++rows.First;
        if (rows.First == kScreenHeight) return {kScreenHeight, kScreenHeight};
        while (SameRow(pixels + (rows.End - 1) * kScreenWidth, shown + (rows.End - 1) * kScreenWidth)) --rows.End;
    }
    std::copy(pixels + rows.First * kScreenWidth, pixels + rows.End * kScreenWidth, shown + rows.First * kScreenWidth);
    known_ = true;
    return rows;
}

}  // namespace korvath
