#include "tools/sim/TableShortcuts.h"

#include "math/ReelsMathDetail.h"
#include "tools/sim/FastForward.h"

namespace korvath::sim {

namespace {

constexpr uint32_t kPow10[5] = {1, 10, 100, 1000, 10000};

uint16_t Pack(const LineResult& r) {
    return static_cast<uint16_t>(r.Kind | (r.Symbol + 1) << 2 | r.Start << 6 | r.Count << 9);
}

LineResult Unpack(uint16_t v) {
    return {v & 3, (v >> 2 & 15) - 1, v >> 6 & 7, v >> 9 & 7};
}

}  // namespace

TableShortcuts::TableShortcuts() : first_(new uint16_t[kCodes]), second_(new uint16_t[kCodes]) {
    for (uint32_t code = 0; code < kCodes; ++code) {
        uint8_t c[5];
        for (int k = 0; k < 5; ++k) c[k] = static_cast<uint8_t>(code / kPow10[k] % 10);
        first_[code] = Pack(EvaluateCells(c, false));
        second_[code] = Pack(EvaluateCells(c, true));
    }
    for (int i = 0; i < kDraws; ++i) {
        const uint32_t a = JumpSeed(1, i + 1) - JumpSeed(0, i + 1);
        jumpA_[i] = a;
        jumpC_[i] = JumpSeed(0, i + 1);
        range_[i] = static_cast<uint32_t>(PrizeTable[i % 11].Range);
        prize_[i] = static_cast<uint32_t>(PrizeTable[i % 11].Prize);
    }
}

const TableShortcuts& TableShortcuts::Get() {
    static const TableShortcuts shortcuts;
    return shortcuts;
}

LineResult TableShortcuts::Line(const uint8_t c[5], bool Second) const {
    uint32_t code = 0;
    for (int k = 0; k < 5; ++k) code += (c[k] > 9 ? 9u : c[k]) * kPow10[k];
    return Unpack((Second ? second_ : first_)[code]);
}

int32_t TableShortcuts::PrizeSum(uint32_t& seed, int passes) const {
    const int draws = passes * 11;
    if (passes > kTablePasses) {
        // As the draw itself does, one step at a time.
        uint32_t sum = 0;
        for (int i = 0; i < draws; ++i) {
            seed = seed * 134775813u + 1u;
            if ((uint64_t{range_[i % 11]} * seed) >> 32 == 0) sum += prize_[i % 11];
        }
        return static_cast<int32_t>(sum);
    }
    if (draws <= 0) return 0;
    // The draws do not wait for each other: each one's generator value is
    // one multiply-add away from the first seed.
    const uint32_t s0 = seed;
    uint32_t sum = 0;
    for (int i = 0; i < draws; ++i) {
        const uint32_t s = jumpA_[i] * s0 + jumpC_[i];
        sum += (uint64_t{range_[i]} * s) >> 32 == 0 ? prize_[i] : 0;
    }
    seed = jumpA_[draws - 1] * s0 + jumpC_[draws - 1];
    return static_cast<int32_t>(sum);
}

}  // namespace korvath::sim
