#include "tools/sim/TableShortcuts.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

#include "core/Wrap.h"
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

uint32_t RunCells(const LineResult& r) {
    uint32_t bits = 0;
    for (int k = r.Start; k < r.Start + r.Count; ++k) bits |= 1u << k;
    return bits;
}

constexpr uint32_t kResultBit = 1u << 21;
constexpr uint32_t kTopBit = 1u << 31;
constexpr int kOpenShift = 22;

// The cells of each line, reel after reel (LineTable's rows as cell
// indices; the constructor checks them against it).
constexpr uint8_t kLineCells[9][5] = {
    {1, 4, 7, 10, 13}, {0, 3, 6, 9, 12}, {2, 5, 8, 11, 14}, {0, 4, 8, 10, 12}, {2, 4, 6, 10, 14},
    {0, 3, 7, 9, 12},  {2, 5, 7, 11, 14}, {1, 5, 8, 11, 13}, {1, 3, 6, 9, 13},
};

// The codes of all nine lines of the screen (the played ones are used).
void LineCodes(const Machine& m, uint32_t (&codes)[9]) {
    uint32_t cell[15];
#pragma GCC unroll 15
    for (int i = 0; i < 15; ++i) cell[i] = std::min<uint32_t>(m.Screen[i], 9) * kPow10[i / 3];
#pragma GCC unroll 9
    for (int j = 0; j < 9; ++j)
        codes[j] = cell[kLineCells[j][0]] + cell[kLineCells[j][1]] + cell[kLineCells[j][2]] +
                   cell[kLineCells[j][3]] + cell[kLineCells[j][4]];
}

// The prize draw's sum, N draws at a time: draw i is A[i] s0 + C[i] and
// pays prize[i] below below[i]; the tables hold whole vectors. Both sides
// of the comparison come with their top bit turned (C[i] and below[i] so
// given), which makes the unsigned comparison a signed one.
template <typename V, typename S>
[[gnu::always_inline]] inline void AddDraws(V& acc, const V& keep, const uint32_t* a, const uint32_t* c,
                                            const uint32_t* below, const uint32_t* prize, uint32_t s0) {
    V va, vc, vb, vp;
    std::memcpy(&va, a, sizeof va);
    std::memcpy(&vc, c, sizeof vc);
    std::memcpy(&vb, below, sizeof vb);
    std::memcpy(&vp, prize, sizeof vp);
    const V seed = va * s0 + vc;
    acc += vp & keep & reinterpret_cast<V>(reinterpret_cast<S>(seed) < reinterpret_cast<S>(vb));
}

template <typename V, typename S, int N>
[[gnu::always_inline]] inline uint32_t DrawSum(const uint32_t* a, const uint32_t* c, const uint32_t* below,
                                                const uint32_t* prize, uint32_t s0, int draws) {
    V acc = {}, all = {}, index = {};
    all -= 1;
    for (int k = 0; k < N; ++k) index[k] = static_cast<uint32_t>(k);
    const int whole = draws - draws % N;
    for (int i = 0; i < whole; i += N) AddDraws<V, S>(acc, all, a + i, c + i, below + i, prize + i, s0);
    if (whole < draws) {  // the last vector, in part
        const V keep = reinterpret_cast<V>(index < static_cast<uint32_t>(draws - whole));
        AddDraws<V, S>(acc, keep, a + whole, c + whole, below + whole, prize + whole, s0);
    }
    uint32_t sum = 0;
    for (int k = 0; k < N; ++k) sum += acc[k];
    return sum;
}

using Lanes4 = uint32_t __attribute__((vector_size(16)));
using Lanes8 = uint32_t __attribute__((vector_size(32)));
using Signed4 = int32_t __attribute__((vector_size(16)));
using Signed8 = int32_t __attribute__((vector_size(32)));

uint32_t DrawSumPlain(const uint32_t* a, const uint32_t* c, const uint32_t* below, const uint32_t* prize,
                      uint32_t s0, int draws) {
    return DrawSum<Lanes4, Signed4, 4>(a, c, below, prize, s0, draws);
}

// For processors with AVX2, chosen at run time.
[[gnu::target("avx2")]] uint32_t DrawSumAvx2(const uint32_t* a, const uint32_t* c, const uint32_t* below,
                                             const uint32_t* prize, uint32_t s0, int draws) {
    return DrawSum<Lanes8, Signed8, 8>(a, c, below, prize, s0, draws);
}

// Bit 7 of each byte set where the byte is not 0 ((x & 7F) + 7F stays
// within the byte), and where it is a 9 or a 10.
constexpr uint64_t kHighBits = 0x8080808080808080u;
constexpr uint64_t kLowBits = 0x7F7F7F7F7F7F7F7Fu;
uint64_t NonZeroBytes(uint64_t x) { return (((x & kLowBits) + kLowBits) | x) & kHighBits; }
uint64_t SpecialBytes(uint64_t x) {
    return ~(NonZeroBytes(x ^ 0x0909090909090909u) & NonZeroBytes(x ^ 0x0A0A0A0A0A0A0A0Au)) & kHighBits;
}

int PlayedLines(const Machine& m) { return m.Lines < 0 ? 0 : m.Lines > 9 ? 9 : m.Lines; }

}  // namespace

TableShortcuts::TableShortcuts()
    : results_(new uint32_t[kCodes]),
      wins_(new uint32_t[kCodes]),
      drawSum_(Kernel(Runs(DrawKernel::Avx2) ? DrawKernel::Avx2 : DrawKernel::Plain)) {
    for (uint32_t code = 0; code < kCodes; ++code) {
        uint8_t c[5];
        for (int k = 0; k < 5; ++k) c[k] = static_cast<uint8_t>(code / kPow10[k] % 10);
        // A line without a run of three has no result either way.
        const LineResult first = EvaluateCells(c, false);
        const LineResult second = first.Kind == LineResult::kNone ? first : EvaluateCells(c, true);
        results_[code] = Pack(first) | uint32_t{Pack(second)} << 16;
        // CellsPay(c), from the results at hand.
        const int32_t pay = first.Kind == LineResult::kNone ? 0
                            : first.Kind == LineResult::kSecond ? WrapAdd(ResultPay(first), ResultPay(second))
                                                                : ResultPay(first);
        if (pay < 0 || pay > 0xFFFF) throw std::logic_error("a line pay does not fit the line table");
        uint32_t win = static_cast<uint32_t>(pay);
        if (first.Kind > 0) win |= kResultBit | RunCells(first) << 16;
        if (first.Kind == 2) win |= RunCells(second) << 16;
        wins_[code] = win;
    }
    // A line's open positions, one by one: a position joins when turning
    // it to a 9 together with any set of those already open keeps the pay.
    for (uint32_t code = 0; code < kCodes; ++code) {
        const uint32_t pay = wins_[code] & 0xFFFF;
        // What turning the positions of each set to 9s adds to the code.
        uint32_t toNine[5], toNines[32] = {};
        for (uint32_t k = 0, rest = code; k < 5; ++k, rest /= 10) toNine[k] = (9 - rest % 10) * kPow10[k];
        for (uint32_t set = 1; set < 32; ++set) toNines[set] = toNines[set & (set - 1)] + toNine[std::countr_zero(set)];
        uint32_t open = 0;
        for (int k = 0; k < 5; ++k) {
            bool keeps = true;
            // Every set of the open positions, with k.
            for (uint32_t set = open;; set = (set - 1) & open) {
                if ((wins_[code + toNines[set | 1u << k]] & 0xFFFF) != pay) {
                    keeps = false;
                    break;
                }
                if (set == 0) break;
            }
            if (keeps) open |= 1u << k;
        }
        wins_[code] |= open << kOpenShift;
    }
    for (int j = 0; j < 9; ++j)
        for (int k = 0; k < 5; ++k)
            if (kLineCells[j][k] != 3 * k + LineTable[j][k]) throw std::logic_error("the line cells differ from the lines");
    for (int i = 0; i < kDraws; ++i) {
        const uint32_t a = JumpSeed(1, i + 1) - JumpSeed(0, i + 1);
        jumpA_[i] = a;
        jumpC_[i] = JumpSeed(0, i + 1);
        // Random(Range) is 0 exactly while Range x seed < 2^32.
        below_[i] = static_cast<uint32_t>(0xFFFFFFFFu / static_cast<uint32_t>(PrizeTable[i % 11].Range) + 1);
        prize_[i] = static_cast<uint32_t>(PrizeTable[i % 11].Prize);
        turnedC_[i] = jumpC_[i] ^ kTopBit;
        turnedBelow_[i] = below_[i] ^ kTopBit;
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

LineResult TableShortcuts::ScreenLine(const Machine& m, uint8_t line, bool Second) const {
    const uint8_t* cells = kLineCells[line];
    const uint32_t code = kDigits[0][m.Screen[cells[0]]] + kDigits[1][m.Screen[cells[1]]] + kDigits[2][m.Screen[cells[2]]] +
                          kDigits[3][m.Screen[cells[3]]] + kDigits[4][m.Screen[cells[4]]];
    return Unpack(static_cast<uint16_t>(results_[code] >> (Second ? 16 : 0)));
}

void TableShortcuts::MarkWins(Machine& m) const {
    for (auto& cell : m.WinCells) cell = 0;
    for (auto& line : m.WinLines) line = 0;
    const int lines = PlayedLines(m);
    uint32_t codes[9];
    LineCodes(m, codes);
    for (int j = 0; j < lines; ++j) {
        const uint32_t win = wins_[codes[j]];
        if (!(win & kResultBit)) continue;
        m.WinLines[j] = 1;
        for (int k = 0; k < 5; ++k)
            if (win >> (16 + k) & 1) m.WinCells[k * 3 + LineTable[j][k]] = 1;
    }
}

uint32_t TableShortcuts::OpenPositions(const uint8_t c[5]) const {
    const uint32_t code = kDigits[0][c[0]] + kDigits[1][c[1]] + kDigits[2][c[2]] + kDigits[3][c[3]] + kDigits[4][c[4]];
    return wins_[code] >> kOpenShift & 31;
}

uint32_t TableShortcuts::OpenCells(const Machine& m) const {
    const int lines = PlayedLines(m);
    uint32_t codes[9];
    LineCodes(m, codes);
    uint32_t open = (1u << 15) - 1;
    for (int j = 0; j < lines; ++j) {
        const uint32_t positions = wins_[codes[j]] >> kOpenShift;
        for (int k = 0; k < 5; ++k)
            if (!(positions >> k & 1)) open &= ~(1u << kLineCells[j][k]);
    }
    return open;
}

int32_t TableShortcuts::ScreenWin(const Machine& m) const {
    const int lines = PlayedLines(m);
    uint32_t codes[9];
    LineCodes(m, codes);
    uint32_t win = 0;
    for (int j = 0; j < lines; ++j) win += wins_[codes[j]] & 0xFFFF;
    return static_cast<int32_t>(win);
}

bool TableShortcuts::Runs(DrawKernel kernel) {
    switch (kernel) {
        case DrawKernel::Avx2: return __builtin_cpu_supports("avx2");
        case DrawKernel::Plain: return true;
    }
    return false;
}

TableShortcuts::DrawSumFn TableShortcuts::Kernel(DrawKernel kernel) {
    switch (kernel) {
        case DrawKernel::Avx2: return DrawSumAvx2;
        case DrawKernel::Plain: break;
    }
    return DrawSumPlain;
}

int32_t TableShortcuts::PrizeSum(uint32_t& seed, int passes) const { return PrizeSumWith(drawSum_, seed, passes); }

int32_t TableShortcuts::PrizeSumBy(DrawKernel kernel, uint32_t& seed, int passes) const {
    return PrizeSumWith(Kernel(kernel), seed, passes);
}

int32_t TableShortcuts::PrizeSumWith(DrawSumFn drawSum, uint32_t& seed, int passes) const {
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
    // one multiply-add away from the first seed, a vector of them at once.
    const uint32_t s0 = seed;
    const uint32_t sum = drawSum(jumpA_, turnedC_, turnedBelow_, prize_, s0, draws);
    seed = jumpA_[draws - 1] * s0 + jumpC_[draws - 1];
    return static_cast<int32_t>(sum);
}

bool TableShortcuts::DrawScreen(Machine& m, int32_t Seed) const {
    KeptWin win;
    return DrawScreen(m, Seed, win);
}

const SeedScreens* TableShortcuts::Group(const Machine& m) const {
    if (m.Lines < 1 || m.Lines > 2 * kCombGroups - 1 || m.Lines % 2 == 0 || !m.CombTable) return nullptr;
    const int group = m.Lines / 2;
    const SeedScreens* screens = screens_[group].load(std::memory_order_acquire);
    if (!screens) {
        const std::lock_guard<std::mutex> lock(making_);
        if (!made_[group]) {
            made_[group] = std::make_unique<SeedScreens>(m.CombTable, group, this);
            screens_[group].store(made_[group].get(), std::memory_order_release);
        }
        screens = made_[group].get();
    }
    return screens;
}

bool TableShortcuts::DrawScreen(Machine& m, int32_t Seed, KeptWin& win) const {
    const SeedScreens* screens = Group(m);
    return screens && screens->Draw(m, static_cast<uint32_t>(Seed), &win);
}

bool TableShortcuts::MakeScreen(Machine& m, int32_t Seed, uint8_t Count9, uint8_t Count10) const {
    KeptWin win;
    return MakeScreen(m, Seed, Count9, Count10, win);
}

bool TableShortcuts::MakeScreen(Machine& m, int32_t Seed, uint8_t Count9, uint8_t Count10, KeptWin& win) const {
    const SeedScreens* screens = Group(m);
    return screens && screens->Make(m, static_cast<uint32_t>(Seed), Count9, Count10, &win);
}

bool LaneShortcuts::DrawScreen(Machine& m, int32_t Seed) const {
    if (!tables_.DrawScreen(m, Seed, kept_.Win)) return false;
    kept_.Lines = m.Lines;
    return true;
}

bool LaneShortcuts::MakeScreen(Machine& m, int32_t Seed, uint8_t Count9, uint8_t Count10) const {
    if (!tables_.MakeScreen(m, Seed, Count9, Count10, kept_.Win)) return false;
    kept_.Lines = m.Lines;
    return true;
}

int32_t LaneShortcuts::ScreenWin(const Machine& m) const {
    if (m.Lines == kept_.Lines) {
        uint64_t low, high;  // cells 0..7 and 7..14
        std::memcpy(&low, m.Screen, 8);
        std::memcpy(&high, m.Screen + 7, 8);
        // Every cell that differs holds a 9 or a 10 now and is open.
        const uint64_t badLow = NonZeroBytes(low ^ kept_.Win.Low) & ~(SpecialBytes(low) & kept_.Win.OpenLow);
        const uint64_t badHigh = NonZeroBytes(high ^ kept_.Win.High) & ~(SpecialBytes(high) & kept_.Win.OpenHigh);
        if ((badLow | badHigh) == 0) return kept_.Win.Pay;
    }
    return tables_.ScreenWin(m);
}

}  // namespace korvath::sim
