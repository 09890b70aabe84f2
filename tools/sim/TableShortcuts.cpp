#include "tools/sim/TableShortcuts.h"

#include "math/ReelsMathDetail.h"
#include "tools/sim/FastForward.h"

namespace korvath::sim {

namespace {

constexpr uint32_t kPow10[5] = {1, 10, 100, 1000, 10000};

// The code's share of symbol s on reel k, 9 and 10 alike.
constexpr uint32_t kDigits[5][11] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9},
    {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 90},
    {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 900},
    {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 9000},
    {0, 10000, 20000, 30000, 40000, 50000, 60000, 70000, 80000, 90000, 90000},
};

uint16_t Pack(const LineResult& r) {
    return static_cast<uint16_t>(r.Kind | (r.Symbol + 1) << 2 | r.Start << 6 | r.Count << 9);
}

LineResult Unpack(uint16_t v) {
    return {v & 3, (v >> 2 & 15) - 1, v >> 6 & 7, v >> 9 & 7};
}

}  // namespace

TableShortcuts::TableShortcuts() : results_(new uint32_t[kCodes]) {
    for (uint32_t code = 0; code < kCodes; ++code) {
        uint8_t c[5];
        for (int k = 0; k < 5; ++k) c[k] = static_cast<uint8_t>(code / kPow10[k] % 10);
        results_[code] = Pack(EvaluateCells(c, false)) | uint32_t{Pack(EvaluateCells(c, true))} << 16;
    }
    for (int i = 0; i < kDraws; ++i) {
        const uint32_t a = JumpSeed(1, i + 1) - JumpSeed(0, i + 1);
        jumpA_[i] = a;
        jumpC_[i] = JumpSeed(0, i + 1);
        // Random(Range) is 0 exactly while Range x seed < 2^32.
        below_[i] = static_cast<uint32_t>(0xFFFFFFFFu / static_cast<uint32_t>(PrizeTable[i % 11].Range) + 1);
        prize_[i] = static_cast<uint32_t>(PrizeTable[i % 11].Prize);
    }
}

const TableShortcuts& TableShortcuts::Get() {
    static const TableShortcuts shortcuts;
    return shortcuts;
}

LineResult TableShortcuts::Line(const uint8_t c[5], bool Second) const {
    const uint32_t code = kDigits[0][c[0]] + kDigits[1][c[1]] + kDigits[2][c[2]] + kDigits[3][c[3]] + kDigits[4][c[4]];
    return Unpack(static_cast<uint16_t>(results_[code] >> (Second ? 16 : 0)));
}

int32_t TableShortcuts::PrizeSum(uint32_t& seed, int passes) const {
    const int draws = passes * 11;
    if (passes > kTablePasses) {
        // As the draw itself does, one step at a time.
        uint32_t sum = 0;
        for (int i = 0; i < draws; ++i) {
            seed = seed * 134775813u + 1u;
            if (seed < below_[i % 11]) sum += prize_[i % 11];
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
        sum += s < below_[i] ? prize_[i] : 0;
    }
    seed = jumpA_[draws - 1] * s0 + jumpC_[draws - 1];
    return static_cast<int32_t>(sum);
}

}  // namespace korvath::sim
