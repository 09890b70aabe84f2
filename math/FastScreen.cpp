// Screen pays at table-building speed (see FastScreen.h).
#include "math/FastScreen.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <stdexcept>
#include <vector>

#include "math/ReelsMath.h"
#include "math/ReelsMathDetail.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// GCC 12's AVX-512 header fills the unused source of the unmasked shifts
// with a self-initialised value and then warns about it once inlined; the
// value is never read (fixed in GCC 13).
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#define KORVATH_HAVE_AVX2_KERNEL 1  // and the AVX-512 one
#endif

namespace korvath {

namespace {

constexpr uint32_t kLcgMul = 134775813u;
constexpr uint32_t kPow9[5] = {1, 9, 81, 729, 6561};
// LineTable as a compile-time constant, for the vector kernel.
constexpr uint8_t kLineRows[9][5] = {
    {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {2, 2, 2, 2, 2}, {0, 1, 2, 1, 0}, {2, 1, 0, 1, 2},
    {0, 0, 1, 0, 0}, {2, 2, 1, 2, 2}, {1, 2, 2, 2, 1}, {1, 0, 0, 0, 1},
};

// A symbol as the set of symbols it can stand for in a run: the wild (0)
// all nine, any other itself.
constexpr uint32_t RunSet(int symbol) { return symbol == 0 ? 0x1FFu : 1u << symbol; }

// Three cells run when one symbol is among what each stands for. A line
// pays only when its cells 0-2, 1-3 or 2-4 run (checked when the line pay
// table is made), so a kernel need look up only the lines with a run.
constexpr bool CellsRun(int a, int b, int c) { return (RunSet(a) & RunSet(b) & RunSet(c)) != 0; }

std::unique_ptr<const LinePayTable> MakeLinePayTable() {
    auto t = std::make_unique<LinePayTable>();
    t->MaxPay = 0;
    for (int code = 0; code < LinePayTable::kCodes; ++code) {
        uint8_t c[5];
        int rest = code;
        for (int k = 0; k < 5; ++k) {
            c[k] = static_cast<uint8_t>(rest % 9);
            rest /= 9;
        }
        const int32_t pay = CellsPay(c);
        if (pay < 0 || pay > 0xFFFF) throw std::logic_error("a line pay does not fit the line pay table");
        if (pay != 0 && !CellsRun(c[0], c[1], c[2]) && !CellsRun(c[1], c[2], c[3]) && !CellsRun(c[2], c[3], c[4]))
            throw std::logic_error("a line pays without three cells in a run");
        t->Pay[code] = static_cast<uint16_t>(pay);
        t->MaxPay = std::max(t->MaxPay, pay);
    }
    // The different pays, lowest first, and each code's index among them.
    std::vector<int32_t> values(t->Pay, t->Pay + LinePayTable::kCodes);
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    if (values.size() > LinePayTable::kValues) throw std::logic_error("too many different line pays for the index");
    std::fill(std::begin(t->Values), std::end(t->Values), 0);
    std::copy(values.begin(), values.end(), t->Values);
    std::fill(std::begin(t->Index), std::end(t->Index), 0);
    for (int code = 0; code < LinePayTable::kCodes; ++code) {
        const auto at = std::lower_bound(values.begin(), values.end(), t->Pay[code]) - values.begin();
        const int bit = 5 * code;
        const uint32_t field = static_cast<uint32_t>(at) << (bit & 7);
        t->Index[bit >> 3] |= static_cast<uint8_t>(field);
        t->Index[(bit >> 3) + 1] |= static_cast<uint8_t>(field >> 8);
    }
    return t;
}

// Running sums of the nine line pays: 1, 3, 5, 7 and 9 lines.
inline void SumLines(const int32_t line[9], int32_t pays[kCombGroups]) {
    pays[0] = line[0];
    pays[1] = pays[0] + line[1] + line[2];
    pays[2] = pays[1] + line[3] + line[4];
    pays[3] = pays[2] + line[5] + line[6];
    pays[4] = pays[3] + line[7] + line[8];
}

#ifdef KORVATH_HAVE_AVX2_KERNEL

// Sixteen seeds side by side, eight to a vector, two vectors interleaved so
// that the generator steps of one hide the latency of the other. Every lane
// walks its own screen: it draws once per step, and its reel changes the
// moment the lane holds three different symbols, so a lane never waits for
// the other lanes of its vector within a reel. The fifteen cells of a screen
// go into two words of nibbles, in draw order (cell 3 reel + row); a lane
// whose screen is complete goes on drawing, but its cells land past the
// fifteenth nibble, where the shifts drop them.
struct Lanes {
    __m256i state;  // the generator, one step per draw
    __m256i taken;  // the symbols of the current reel, plus kRowUnit per row and one more
    __m256i at;     // 4 x the cells the lane holds
    __m256i lo, hi; // cells 0..7 and 8..14, a nibble each
};

constexpr int kRowUnit = 1 << 29;

__attribute__((target("avx2"), always_inline)) inline __m256i NextState(__m256i state) {
    return _mm256_add_epi32(_mm256_mullo_epi32(state, _mm256_set1_epi32(static_cast<int>(kLcgMul))),
                            _mm256_set1_epi32(1));
}

// (9 * x) >> 32 in 32-bit lanes: the high halves of the 64-bit products of
// the even and of the odd lanes.
__attribute__((target("avx2"), always_inline)) inline __m256i Below9(__m256i x) {
    const __m256i nine = _mm256_set1_epi32(9);
    const __m256i even = _mm256_mul_epu32(x, nine);
    const __m256i odd = _mm256_mul_epu32(_mm256_shuffle_epi32(x, 0xF5), nine);
    return _mm256_blend_epi32(_mm256_shuffle_epi32(even, 0xF5), odd, 0xAA);
}

// The symbols v of one draw in every lane; a lane takes its symbol when it
// is new to the lane's reel.
__attribute__((target("avx2"), always_inline)) inline void Take(Lanes& l, __m256i v) {
    const __m256i bit = _mm256_sllv_epi32(_mm256_set1_epi32(1), v);
    const __m256i ok = _mm256_cmpeq_epi32(_mm256_and_si256(l.taken, bit), _mm256_setzero_si256());
    const __m256i taken =
        _mm256_add_epi32(l.taken, _mm256_and_si256(_mm256_or_si256(bit, _mm256_set1_epi32(kRowUnit)), ok));
    // Three rows take the row count from 1 to 4, into the sign bit: the next
    // draw starts the next reel.
    l.taken = _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(taken),
                                                   _mm256_castsi256_ps(_mm256_set1_epi32(kRowUnit)),
                                                   _mm256_castsi256_ps(taken)));
    // Shifts of 32 or more give 0: a cell goes into exactly one of the two
    // words, or into neither once the screen is complete.
    const __m256i cell = _mm256_and_si256(v, ok);
    l.lo = _mm256_or_si256(l.lo, _mm256_sllv_epi32(cell, l.at));
    l.hi = _mm256_or_si256(l.hi, _mm256_sllv_epi32(cell, _mm256_sub_epi32(l.at, _mm256_set1_epi32(32))));
    l.at = _mm256_sub_epi32(l.at, _mm256_slli_epi32(ok, 2));  // ok is -1: 4 more
}

// One draw in every lane.
__attribute__((target("avx2"), always_inline)) inline void DrawStep(Lanes& l) {
    l.state = NextState(l.state);
    Take(l, Below9(l.state));
}

// The byte mask of the lanes still short of fifteen cells.
__attribute__((target("avx2"), always_inline)) inline int Short(const Lanes& l) {
    return _mm256_movemask_epi8(_mm256_cmpgt_epi32(_mm256_set1_epi32(60), l.at));
}

// The cell 3 reel + row, times 9^reel.
template <int Cell>
__attribute__((target("avx2"), always_inline)) inline __m256i Weighted(const Lanes& l) {
    const __m256i word = Cell < 8 ? l.lo : l.hi;
    const __m256i c = _mm256_and_si256(_mm256_srli_epi32(word, 4 * (Cell % 8)), _mm256_set1_epi32(15));
    if constexpr (Cell / 3 == 0) return c;
    return _mm256_mullo_epi32(c, _mm256_set1_epi32(static_cast<int>(kPow9[Cell / 3])));
}

template <int Line>
__attribute__((target("avx2"), always_inline)) inline __m256i LineCode(const __m256i w[15]) {
    return _mm256_add_epi32(
        _mm256_add_epi32(_mm256_add_epi32(w[0 + kLineRows[Line][0]], w[3 + kLineRows[Line][1]]),
                         _mm256_add_epi32(w[6 + kLineRows[Line][2]], w[9 + kLineRows[Line][3]])),
        w[12 + kLineRows[Line][4]]);
}

// The fifteen cells of each lane, weighted.
__attribute__((target("avx2"), always_inline)) inline void WeightedCells(const Lanes& l, __m256i w[15]) {
    w[0] = Weighted<0>(l), w[1] = Weighted<1>(l), w[2] = Weighted<2>(l), w[3] = Weighted<3>(l);
    w[4] = Weighted<4>(l), w[5] = Weighted<5>(l), w[6] = Weighted<6>(l), w[7] = Weighted<7>(l);
    w[8] = Weighted<8>(l), w[9] = Weighted<9>(l), w[10] = Weighted<10>(l), w[11] = Weighted<11>(l);
    w[12] = Weighted<12>(l), w[13] = Weighted<13>(l), w[14] = Weighted<14>(l);
}

__attribute__((target("avx2"), always_inline)) inline void Codes(const Lanes& l, uint32_t out[9][8]) {
    __m256i w[15];
    WeightedCells(l, w);
    _mm256_store_si256(reinterpret_cast<__m256i*>(out[0]), LineCode<0>(w));
    _mm256_store_si256(reinterpret_cast<__m256i*>(out[1]), LineCode<1>(w));
    _mm256_store_si256(reinterpret_cast<__m256i*>(out[2]), LineCode<2>(w));
    _mm256_store_si256(reinterpret_cast<__m256i*>(out[3]), LineCode<3>(w));
    _mm256_store_si256(reinterpret_cast<__m256i*>(out[4]), LineCode<4>(w));
    _mm256_store_si256(reinterpret_cast<__m256i*>(out[5]), LineCode<5>(w));
    _mm256_store_si256(reinterpret_cast<__m256i*>(out[6]), LineCode<6>(w));
    _mm256_store_si256(reinterpret_cast<__m256i*>(out[7]), LineCode<7>(w));
    _mm256_store_si256(reinterpret_cast<__m256i*>(out[8]), LineCode<8>(w));
}

__attribute__((target("avx2"), always_inline)) inline void StartLanes(Lanes& l, uint32_t first) {
    l.state = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(first)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    l.taken = _mm256_set1_epi32(kRowUnit);
    l.at = l.lo = l.hi = _mm256_setzero_si256();
}

// Sixteen seeds from first, pays seed by seed.
__attribute__((target("avx2"))) void SixteenAvx2(const LinePayTable& lines, uint32_t first,
                                                 int32_t pays[16][kCombGroups]) {
    Lanes a, b;
    StartLanes(a, first);
    StartLanes(b, first + 8u);
    // No screen is complete before fifteen draws.
#pragma GCC unroll 15
    for (int i = 0; i < 15; ++i) {
        DrawStep(a);
        DrawStep(b);
    }
    int shortA = Short(a), shortB = Short(b);
    while (shortA && shortB) {
        DrawStep(a);
        DrawStep(b);
        shortA = Short(a);
        shortB = Short(b);
    }
    while (shortA) {
        DrawStep(a);
        shortA = Short(a);
    }
    while (shortB) {
        DrawStep(b);
        shortB = Short(b);
    }
    alignas(32) uint32_t codes[2][9][8];
    Codes(a, codes[0]);
    Codes(b, codes[1]);
    for (int k = 0; k < 2; ++k) {
        for (int lane = 0; lane < 8; ++lane) {
            int32_t line[9];
            for (int j = 0; j < 9; ++j) line[j] = lines.Pay[codes[k][j][lane]];
            SumLines(line, pays[8 * k + lane]);
        }
    }
}


// ---- AVX-512: thirty-two seeds, sixteen to a vector ---------------------
//
// The same walk as above, with two changes that suit the wider unit. The
// generator's state after k steps is a^k seed + c_k, so the lanes of
// consecutive seeds differ by j a^k: a step is one scalar step of the
// block's first seed plus a constant vector, with no multiply chain between
// the steps. And the masks take the place of the compares and blends.

// j a^(k+1) for lane j of the block at step k (k from 0).
constexpr int kStepTableSteps = 48;
struct StepTable {
    alignas(64) uint32_t Add[kStepTableSteps][kPayBlock];
};
constexpr StepTable MakeStepTable() {
    StepTable t{};
    uint32_t power = 1;
    for (int k = 0; k < kStepTableSteps; ++k) {
        power *= kLcgMul;
        for (int j = 0; j < kPayBlock; ++j) t.Add[k][j] = static_cast<uint32_t>(j) * power;
    }
    return t;
}
constexpr StepTable kStepTable = MakeStepTable();

// v 9^reel for v = 0..8, per reel, as the lookup vectors of the codes.
struct WeightTable {
    alignas(64) uint32_t Of[5][16];
};
constexpr WeightTable MakeWeightTable() {
    WeightTable t{};
    for (int reel = 0; reel < 5; ++reel)
        for (int v = 0; v < 9; ++v) t.Of[reel][v] = static_cast<uint32_t>(v) * kPow9[reel];
    return t;
}
constexpr WeightTable kWeightTable = MakeWeightTable();

// RunSet of v = 0..8, as the lookup vector of the runs.
struct RunSetTable {
    alignas(64) uint32_t Of[16];
};
constexpr RunSetTable MakeRunSetTable() {
    RunSetTable t{};
    for (int v = 0; v < 9; ++v) t.Of[v] = RunSet(v);
    return t;
}
constexpr RunSetTable kRunSets = MakeRunSetTable();

struct Lanes16 {
    __m512i taken;   // as in Lanes
    __m512i at;      // 4 x the cells the lane holds
    __m512i lo, hi;  // cells 0..7 and 8..14, a nibble each
};

#define KORVATH_AVX512 __attribute__((target("avx512f"), always_inline)) inline

KORVATH_AVX512 void Start16(Lanes16& l) {
    l.taken = _mm512_set1_epi32(kRowUnit);
    l.at = l.lo = l.hi = _mm512_setzero_si512();
}

// One draw from the generator states s.
KORVATH_AVX512 void Draw16(Lanes16& l, __m512i s) {
    // (9 s) >> 32 = (s >> 29) + the carry out of (s << 3) + s.
    const __m512i low = _mm512_add_epi32(_mm512_slli_epi32(s, 3), s);
    const __mmask16 carry = _mm512_cmplt_epu32_mask(low, s);
    const __m512i top = _mm512_srli_epi32(s, 29);
    const __m512i v = _mm512_mask_add_epi32(top, carry, top, _mm512_set1_epi32(1));
    const __m512i bit = _mm512_sllv_epi32(_mm512_set1_epi32(1), v);
    const __mmask16 ok = _mm512_testn_epi32_mask(l.taken, bit);
    // Zeroing masks throughout: merging ones cost a register copy each.
    const __m512i taken =
        _mm512_add_epi32(l.taken, _mm512_maskz_or_epi32(ok, bit, _mm512_set1_epi32(kRowUnit)));
    const __mmask16 reelDone = _mm512_cmplt_epi32_mask(taken, _mm512_setzero_si512());
    l.taken = _mm512_mask_blend_epi32(reelDone, taken, _mm512_set1_epi32(kRowUnit));
    l.lo = _mm512_or_si512(l.lo, _mm512_maskz_sllv_epi32(ok, v, l.at));
    l.hi = _mm512_or_si512(l.hi, _mm512_maskz_sllv_epi32(ok, v, _mm512_sub_epi32(l.at, _mm512_set1_epi32(32))));
    l.at = _mm512_mask_add_epi32(l.at, ok, l.at, _mm512_set1_epi32(4));
}

KORVATH_AVX512 __mmask16 Short16(const Lanes16& l) { return _mm512_cmplt_epi32_mask(l.at, _mm512_set1_epi32(60)); }

// The states of step k of both vectors; state holds the first seed's state
// of step k - 1 and becomes that of step k. Past the table the vectors step
// on by themselves.
KORVATH_AVX512 void States16(int k, uint32_t& state, __m512i& a, __m512i& b) {
    state = state * kLcgMul + 1u;
    if (k < kStepTableSteps) [[likely]] {
        const __m512i base = _mm512_set1_epi32(static_cast<int>(state));
        a = _mm512_add_epi32(base, _mm512_load_si512(kStepTable.Add[k]));
        b = _mm512_add_epi32(base, _mm512_load_si512(kStepTable.Add[k] + 16));
    } else {
        const __m512i mul = _mm512_set1_epi32(static_cast<int>(kLcgMul)), one = _mm512_set1_epi32(1);
        a = _mm512_add_epi32(_mm512_mullo_epi32(a, mul), one);
        b = _mm512_add_epi32(_mm512_mullo_epi32(b, mul), one);
    }
}

// The cell in the low four bits of each lane, with the cells after it above.
template <int Cell>
KORVATH_AVX512 __m512i Nibble16(const Lanes16& l) {
    const __m512i word = Cell < 8 ? l.lo : l.hi;
    return Cell % 8 ? _mm512_srli_epi32(word, 4 * (Cell % 8)) : word;
}

template <int Cell>
KORVATH_AVX512 __m512i Weighted16(const Lanes16& l) {
    // The lookup reads only the low four bits of each lane: the nibble.
    return _mm512_permutexvar_epi32(Nibble16<Cell>(l), _mm512_load_si512(kWeightTable.Of[Cell / 3]));
}

template <int Line>
KORVATH_AVX512 __m512i LinePay16(const LinePayTable& lines, const __m512i w[15], __m512i valuesLo,
                                 __m512i valuesHi) {
    const __m512i code = _mm512_add_epi32(
        _mm512_add_epi32(_mm512_add_epi32(w[0 + kLineRows[Line][0]], w[3 + kLineRows[Line][1]]),
                         _mm512_add_epi32(w[6 + kLineRows[Line][2]], w[9 + kLineRows[Line][3]])),
        w[12 + kLineRows[Line][4]]);
    // The code's five bits of the index, then its pay among the 32 values.
    const __m512i bit = _mm512_add_epi32(_mm512_slli_epi32(code, 2), code);
    const __m512i word = _mm512_i32gather_epi32(_mm512_srli_epi32(bit, 3), static_cast<const void*>(lines.Index), 1);
    const __m512i index = _mm512_srlv_epi32(word, _mm512_and_si512(bit, _mm512_set1_epi32(7)));
    return _mm512_permutex2var_epi32(valuesLo, index, valuesHi);  // reads the low five bits only
}

// The lanes whose pays in `pay` have a clear filter bit, by gathering the
// filter words.
KORVATH_AVX512 __mmask16 GatherClear16(const PayFilter& filter, const __m512i pay[kCombGroups]) {
    __mmask16 clear = 0;
    for (int g = 0; g < kCombGroups; ++g) {
        const __m512i index = _mm512_add_epi32(pay[g], _mm512_set1_epi32(static_cast<int>(filter.Base[g])));
        const __m512i word =
            _mm512_i32gather_epi32(_mm512_srli_epi32(index, 5), static_cast<const void*>(filter.Words), 4);
        const __m512i bit = _mm512_srlv_epi32(word, _mm512_and_si512(index, _mm512_set1_epi32(31)));
        clear |= _mm512_testn_epi32_mask(bit, _mm512_set1_epi32(1));
    }
    return clear;
}

// The fifteen cells of each lane, weighted as in the line codes.
KORVATH_AVX512 void WeightedCells16(const Lanes16& l, __m512i w[15]) {
    w[0] = Weighted16<0>(l), w[1] = Weighted16<1>(l), w[2] = Weighted16<2>(l), w[3] = Weighted16<3>(l);
    w[4] = Weighted16<4>(l), w[5] = Weighted16<5>(l), w[6] = Weighted16<6>(l), w[7] = Weighted16<7>(l);
    w[8] = Weighted16<8>(l), w[9] = Weighted16<9>(l), w[10] = Weighted16<10>(l), w[11] = Weighted16<11>(l);
    w[12] = Weighted16<12>(l), w[13] = Weighted16<13>(l), w[14] = Weighted16<14>(l);
}

// The five groups' pays from the nine line pays of each lane.
KORVATH_AVX512 void SumLines16(const __m512i line[9], __m512i pay[kCombGroups]) {
    pay[0] = line[0];
    pay[1] = _mm512_add_epi32(pay[0], _mm512_add_epi32(line[1], line[2]));
    pay[2] = _mm512_add_epi32(pay[1], _mm512_add_epi32(line[3], line[4]));
    pay[3] = _mm512_add_epi32(pay[2], _mm512_add_epi32(line[5], line[6]));
    pay[4] = _mm512_add_epi32(pay[3], _mm512_add_epi32(line[7], line[8]));
}

// The pays of sixteen lanes into out (from column `column`); returns the
// lanes with a clear filter bit.
KORVATH_AVX512 __mmask16 StorePays16(const __m512i pay[kCombGroups], const PayFilter& filter, BlockPays& out,
                                     int column) {
    for (int g = 0; g < kCombGroups; ++g) _mm512_store_si512(out.Pay[g] + column, pay[g]);
    // The pays grow with the lines. While the nine-line pay is below 1024
    // all are, and the filter bits of each group's pays below 1024 are 32
    // words, two registers; a lane beyond needs the gathers.
    constexpr int kRegisterPays = 1024;
    if (_mm512_cmpge_epi32_mask(pay[4], _mm512_set1_epi32(kRegisterPays))) [[unlikely]]
        return GatherClear16(filter, pay);
    __mmask16 clear = 0;
    for (int g = 0; g < kCombGroups; ++g) {
        const uint32_t* words = filter.Words + filter.Base[g] / 32;
        const __m512i word = _mm512_permutex2var_epi32(_mm512_loadu_si512(words), _mm512_srli_epi32(pay[g], 5),
                                                       _mm512_loadu_si512(words + 16));
        const __m512i bit = _mm512_srlv_epi32(word, _mm512_and_si512(pay[g], _mm512_set1_epi32(31)));
        clear |= _mm512_testn_epi32_mask(bit, _mm512_set1_epi32(1));
    }
    return clear;
}

// Every line's pay gathered through the index.
KORVATH_AVX512 __mmask16 GatheredPays16(const LinePayTable& lines, const Lanes16& l, const PayFilter& filter,
                                        BlockPays& out, int column) {
    __m512i w[15];
    WeightedCells16(l, w);
    const __m512i lo = _mm512_load_si512(lines.Values), hi = _mm512_load_si512(lines.Values + 16);
    const __m512i line[9] = {LinePay16<0>(lines, w, lo, hi), LinePay16<1>(lines, w, lo, hi),
                             LinePay16<2>(lines, w, lo, hi), LinePay16<3>(lines, w, lo, hi),
                             LinePay16<4>(lines, w, lo, hi), LinePay16<5>(lines, w, lo, hi),
                             LinePay16<6>(lines, w, lo, hi), LinePay16<7>(lines, w, lo, hi),
                             LinePay16<8>(lines, w, lo, hi)};
    __m512i pay[kCombGroups];
    SumLines16(line, pay);
    return StorePays16(pay, filter, out, column);
}

// Only about one line in six has three cells in a run, and only those can
// pay. The kernel finds them in the vectors, packs their codes one after
// another, looks their pays up one by one (a gather of sixteen lanes costs
// as much as some thirty scalar loads on some processors) and spreads the
// pays back to their lanes; every other line pays 0.
struct RunLines {
    int32_t Code[2 * 9 * 16 + 16];  // room for a whole vector past the last code
    int32_t Pay[2 * 9 * 16 + 16];  // room for a whole vector past the last, as in Code
    int Count = 0;
};

// The lanes of one line with a run; their codes go to `runs`. m holds the
// RunSet of each cell.
template <int Line>
KORVATH_AVX512 __mmask16 RunLine16(const __m512i w[15], const __m512i m[15], RunLines& runs) {
    constexpr int r0 = kLineRows[Line][0], r1 = kLineRows[Line][1], r2 = kLineRows[Line][2];
    constexpr int r3 = kLineRows[Line][3], r4 = kLineRows[Line][4];
    const __m512i code = _mm512_add_epi32(_mm512_add_epi32(_mm512_add_epi32(w[r0], w[3 + r1]), w[6 + r2]),
                                          _mm512_add_epi32(w[9 + r3], w[12 + r4]));
    // a b c | b c d | c d e = b c (a | d) | c d e, in two ternary logic ops.
    const __m512i a = m[r0], b = m[3 + r1], c = m[6 + r2], d = m[9 + r3], e = m[12 + r4];
    const __m512i some = _mm512_ternarylogic_epi32(a, d, _mm512_and_si512(b, c), 0xA8);  // (A | B) & C
    const __m512i any = _mm512_ternarylogic_epi32(_mm512_and_si512(c, d), e, some, 0xEA);  // A & B | C
    const __mmask16 run = _mm512_test_epi32_mask(any, any);
    _mm512_storeu_si512(runs.Code + runs.Count, _mm512_maskz_compress_epi32(run, code));
    runs.Count += std::popcount(static_cast<unsigned>(run));
    return run;
}

// The lines of sixteen lanes with a run, a mask per line.
KORVATH_AVX512 void RunLines16(const Lanes16& l, RunLines& runs, __mmask16 run[9]) {
    __m512i w[15];
    WeightedCells16(l, w);
    const __m512i sets = _mm512_load_si512(kRunSets.Of);
    const __m512i m[15] = {
        _mm512_permutexvar_epi32(Nibble16<0>(l), sets),  _mm512_permutexvar_epi32(Nibble16<1>(l), sets),
        _mm512_permutexvar_epi32(Nibble16<2>(l), sets),  _mm512_permutexvar_epi32(Nibble16<3>(l), sets),
        _mm512_permutexvar_epi32(Nibble16<4>(l), sets),  _mm512_permutexvar_epi32(Nibble16<5>(l), sets),
        _mm512_permutexvar_epi32(Nibble16<6>(l), sets),  _mm512_permutexvar_epi32(Nibble16<7>(l), sets),
        _mm512_permutexvar_epi32(Nibble16<8>(l), sets),  _mm512_permutexvar_epi32(Nibble16<9>(l), sets),
        _mm512_permutexvar_epi32(Nibble16<10>(l), sets), _mm512_permutexvar_epi32(Nibble16<11>(l), sets),
        _mm512_permutexvar_epi32(Nibble16<12>(l), sets), _mm512_permutexvar_epi32(Nibble16<13>(l), sets),
        _mm512_permutexvar_epi32(Nibble16<14>(l), sets)};
    run[0] = RunLine16<0>(w, m, runs);
    run[1] = RunLine16<1>(w, m, runs);
    run[2] = RunLine16<2>(w, m, runs);
    run[3] = RunLine16<3>(w, m, runs);
    run[4] = RunLine16<4>(w, m, runs);
    run[5] = RunLine16<5>(w, m, runs);
    run[6] = RunLine16<6>(w, m, runs);
    run[7] = RunLine16<7>(w, m, runs);
    run[8] = RunLine16<8>(w, m, runs);
}

// The pays of the lines with a run, from `at` in runs.Pay, back in their
// lanes.
KORVATH_AVX512 __mmask16 RunPays16(const RunLines& runs, int& at, const __mmask16 run[9], const PayFilter& filter,
                                   BlockPays& out, int column) {
    __m512i line[9];
    for (int j = 0; j < 9; ++j) {
        line[j] = _mm512_maskz_expandloadu_epi32(run[j], runs.Pay + at);
        at += std::popcount(static_cast<unsigned>(run[j]));
    }
    __m512i pay[kCombGroups];
    SumLines16(line, pay);
    return StorePays16(pay, filter, out, column);
}

template <bool Gathers>
__attribute__((target("avx512f,popcnt"))) uint32_t BlockAvx512(const LinePayTable& lines, uint32_t first,
                                                               const PayFilter& filter, BlockPays& out) {
    static_assert(kPayBlock == 32);
    Lanes16 a, b;
    Start16(a);
    Start16(b);
    uint32_t state = first;
    __m512i sa = _mm512_setzero_si512(), sb = _mm512_setzero_si512();
    int k = 0;
    // No screen is complete before fifteen draws, and a screen takes 17.1 on
    // average: the first twenty-one run without a test, as in the AVX2 kernel
    // (here too a little faster than fifteen or eighteen).
#pragma GCC unroll 21
    for (; k < 21; ++k) {
        States16(k, state, sa, sb);
        Draw16(a, sa);
        Draw16(b, sb);
    }
    while (Short16(a) && Short16(b)) {
        States16(k++, state, sa, sb);
        Draw16(a, sa);
        Draw16(b, sb);
    }
    // One vector is complete: the other goes on alone.
    while (Short16(a)) {
        States16(k++, state, sa, sb);
        Draw16(a, sa);
    }
    while (Short16(b)) {
        States16(k++, state, sa, sb);
        Draw16(b, sb);
    }
    if constexpr (Gathers) {
        const uint32_t clearA = GatheredPays16(lines, a, filter, out, 0);
        const uint32_t clearB = GatheredPays16(lines, b, filter, out, 16);
        return clearA | clearB << 16;
    } else {
        RunLines runs;
        __mmask16 runA[9], runB[9];
        RunLines16(a, runs, runA);
        RunLines16(b, runs, runB);
        for (int i = 0; i < runs.Count; ++i) runs.Pay[i] = lines.Pay[runs.Code[i]];
        int at = 0;
        const uint32_t clearA = RunPays16(runs, at, runA, filter, out, 0);
        const uint32_t clearB = RunPays16(runs, at, runB, filter, out, 16);
        return clearA | clearB << 16;
    }
}

#undef KORVATH_AVX512

// ---- AVX2: thirty-two seeds, eight to a vector --------------------------
//
// The AVX-512 walk on the narrower unit: the states come from the step
// table, the draw is a shift, an add and the carry between them, and the
// pays, their sums and the filter test stay in the vectors. Two vectors walk
// side by side (all sixteen registers are in use), twice per block.

#define KORVATH_AVX2 __attribute__((target("avx2"), always_inline)) inline

// (9 s) >> 32 = (s >> 29) + the carry out of (s << 3) + s, and that carry
// is the one out of (s mod 2^29) + (s >> 3) into bit 29 (the low three bits
// of s cannot carry).
KORVATH_AVX2 __m256i Below9Carry(__m256i s) {
    const __m256i sum = _mm256_add_epi32(_mm256_and_si256(s, _mm256_set1_epi32((1 << 29) - 1)), _mm256_srli_epi32(s, 3));
    return _mm256_add_epi32(_mm256_srli_epi32(s, 29), _mm256_srli_epi32(sum, 29));
}

KORVATH_AVX2 void Start8(Lanes& l) {
    l.taken = _mm256_set1_epi32(kRowUnit);
    l.at = l.lo = l.hi = _mm256_setzero_si256();
}

// The states of step k of the vectors of lanes `column` .. column + 15.
KORVATH_AVX2 void States8(int k, int column, uint32_t& state, __m256i& a, __m256i& b) {
    state = state * kLcgMul + 1u;
    if (k < kStepTableSteps) [[likely]] {
        const __m256i base = _mm256_set1_epi32(static_cast<int>(state));
        a = _mm256_add_epi32(base, _mm256_load_si256(reinterpret_cast<const __m256i*>(kStepTable.Add[k] + column)));
        b = _mm256_add_epi32(base,
                             _mm256_load_si256(reinterpret_cast<const __m256i*>(kStepTable.Add[k] + column + 8)));
    } else {
        a = NextState(a);
        b = NextState(b);
    }
}

// The pay of each lane's line, gathered from the 16-bit pays (a word read
// at the pay's place; its upper half is the next pay, or MaxPay's low half
// for the last code).
template <int Line>
KORVATH_AVX2 __m256i LinePay8(const LinePayTable& lines, const __m256i w[15]) {
    const __m256i code = LineCode<Line>(w);
    const __m256i word = _mm256_i32gather_epi32(reinterpret_cast<const int*>(lines.Pay), code, 2);
    return _mm256_and_si256(word, _mm256_set1_epi32(0xFFFF));
}

// The lanes with a clear filter bit for one group's pays: bit b of the
// filter is bit b % 32 of the b / 32-th word.
KORVATH_AVX2 __m256i ClearGathered8(const PayFilter& filter, int g, __m256i pay) {
    const __m256i index = _mm256_add_epi32(pay, _mm256_set1_epi32(static_cast<int>(filter.Base[g])));
    const __m256i word =
        _mm256_i32gather_epi32(reinterpret_cast<const int*>(filter.Words), _mm256_srli_epi32(index, 5), 4);
    const __m256i bit = _mm256_srlv_epi32(word, _mm256_and_si256(index, _mm256_set1_epi32(31)));
    return _mm256_cmpeq_epi32(_mm256_and_si256(bit, _mm256_set1_epi32(1)), _mm256_setzero_si256());
}

// The pays of eight lanes into out (from column `column`); returns the
// lanes with a clear filter bit, a bit each.
KORVATH_AVX2 uint32_t Pays8(const LinePayTable& lines, const Lanes& l, const PayFilter& filter, BlockPays& out,
                            int column) {
    __m256i w[15];
    WeightedCells(l, w);
    __m256i pay[kCombGroups];
    pay[0] = LinePay8<0>(lines, w);
    pay[1] = _mm256_add_epi32(pay[0], _mm256_add_epi32(LinePay8<1>(lines, w), LinePay8<2>(lines, w)));
    pay[2] = _mm256_add_epi32(pay[1], _mm256_add_epi32(LinePay8<3>(lines, w), LinePay8<4>(lines, w)));
    pay[3] = _mm256_add_epi32(pay[2], _mm256_add_epi32(LinePay8<5>(lines, w), LinePay8<6>(lines, w)));
    pay[4] = _mm256_add_epi32(pay[3], _mm256_add_epi32(LinePay8<7>(lines, w), LinePay8<8>(lines, w)));
    for (int g = 0; g < kCombGroups; ++g)
        _mm256_store_si256(reinterpret_cast<__m256i*>(out.Pay[g] + column), pay[g]);
    // The pays grow with the lines. While the nine-line pay is below 256
    // all are, and the filter bits of each group's pays below 256 are eight
    // words, one register; a lane beyond needs the gathers.
    constexpr int kRegisterPays = 256;
    __m256i clear = _mm256_setzero_si256();
    if (!_mm256_movemask_epi8(_mm256_cmpgt_epi32(pay[4], _mm256_set1_epi32(kRegisterPays - 1)))) [[likely]] {
        for (int g = 0; g < kCombGroups; ++g) {
            const __m256i words =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(filter.Words + filter.Base[g] / 32));
            const __m256i word = _mm256_permutevar8x32_epi32(words, _mm256_srli_epi32(pay[g], 5));
            const __m256i bit = _mm256_srlv_epi32(word, _mm256_and_si256(pay[g], _mm256_set1_epi32(31)));
            clear = _mm256_or_si256(
                clear, _mm256_cmpeq_epi32(_mm256_and_si256(bit, _mm256_set1_epi32(1)), _mm256_setzero_si256()));
        }
    } else {
        for (int g = 0; g < kCombGroups; ++g) clear = _mm256_or_si256(clear, ClearGathered8(filter, g, pay[g]));
    }
    return static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(clear)));
}

__attribute__((target("avx2"))) uint32_t BlockAvx2(const LinePayTable& lines, uint32_t first,
                                                   const PayFilter& filter, BlockPays& out) {
    static_assert(kPayBlock == 32);
    uint32_t clear = 0;
    for (int column = 0; column < kPayBlock; column += 16) {
        Lanes a, b;
        Start8(a);
        Start8(b);
        uint32_t state = first;
        __m256i sa = _mm256_setzero_si256(), sb = _mm256_setzero_si256();
        int k = 0;
        // No screen is complete before fifteen draws, and the sixteen
        // lanes take 20.4 draws on average until all are: the first
        // twenty-one run without a test, which costs less than the tests
        // and the mispredicted ends of the loop (measured: 6 %).
#pragma GCC unroll 21
        for (; k < 21; ++k) {
            States8(k, column, state, sa, sb);
            Take(a, Below9Carry(sa));
            Take(b, Below9Carry(sb));
        }
        while (Short(a) | Short(b)) {
            States8(k++, column, state, sa, sb);
            Take(a, Below9Carry(sa));
            Take(b, Below9Carry(sb));
        }
        clear |= Pays8(lines, a, filter, out, column) << column;
        clear |= Pays8(lines, b, filter, out, column + 8) << (column + 8);
    }
    return clear;
}

#undef KORVATH_AVX2

#endif

}  // namespace

const LinePayTable& LinePays() {
    static const std::unique_ptr<const LinePayTable> table = MakeLinePayTable();
    return *table;
}

int32_t MaxScreenPay(int group) { return (2 * group + 1) * LinePays().MaxPay; }

void ScreenPays(const LinePayTable& lines, uint32_t seed, int32_t pays[kCombGroups]) {
    uint32_t s = seed;
    uint32_t cell[5][3];  // symbol * 9^reel
    for (int reel = 0; reel < 5; ++reel) {
        uint32_t taken = 0;
        for (int row = 0; row < 3; ++row) {
            uint32_t v;
            do {
                s = s * kLcgMul + 1u;
                v = static_cast<uint32_t>((static_cast<uint64_t>(s) * 9u) >> 32);
            } while (taken & (1u << v));
            taken |= 1u << v;
            cell[reel][row] = v * kPow9[reel];
        }
    }
    int32_t line[9];
    for (int j = 0; j < 9; ++j) {
        const uint8_t* rows = LineTable[j];
        line[j] = lines.Pay[cell[0][rows[0]] + cell[1][rows[1]] + cell[2][rows[2]] + cell[3][rows[3]] +
                            cell[4][rows[4]]];
    }
    SumLines(line, pays);
}

namespace {

// The seeds of a block with a clear filter bit, from its pays.
uint32_t ClearLanes(const PayFilter& filter, const BlockPays& out) {
    uint32_t clear = 0;
    for (int i = 0; i < kPayBlock; ++i) {
        bool any = false;
        for (int g = 0; g < kCombGroups; ++g) {
            const uint32_t bit = filter.Base[g] + static_cast<uint32_t>(out.Pay[g][i]);
            any |= !(filter.Words[bit >> 5] >> (bit & 31) & 1);
        }
        clear |= static_cast<uint32_t>(any) << i;
    }
    return clear;
}

uint32_t BlockPlain(const LinePayTable& lines, uint32_t first, const PayFilter& filter, BlockPays& out) {
    for (int i = 0; i < kPayBlock; ++i) {
        int32_t pays[kCombGroups];
        ScreenPays(lines, first + static_cast<uint32_t>(i), pays);
        for (int g = 0; g < kCombGroups; ++g) out.Pay[g][i] = pays[g];
    }
    return ClearLanes(filter, out);
}

#ifdef KORVATH_HAVE_AVX2_KERNEL
uint32_t BlockAvx2Lookups(const LinePayTable& lines, uint32_t first, const PayFilter& filter, BlockPays& out) {
    static_assert(kPayBlock % 16 == 0);
    for (int part = 0; part < kPayBlock; part += 16) {
        int32_t pays[16][kCombGroups];
        SixteenAvx2(lines, first + static_cast<uint32_t>(part), pays);
        for (int i = 0; i < 16; ++i)
            for (int g = 0; g < kCombGroups; ++g) out.Pay[g][part + i] = pays[i][g];
    }
    return ClearLanes(filter, out);
}
#endif

}  // namespace

bool KernelRuns(ScreenKernel kernel) {
    switch (kernel) {
        case ScreenKernel::Plain: return true;
#ifdef KORVATH_HAVE_AVX2_KERNEL
        case ScreenKernel::Avx2:
        case ScreenKernel::Avx2Lookups: return __builtin_cpu_supports("avx2");
        case ScreenKernel::Avx512:
        case ScreenKernel::Avx512Gathers: return __builtin_cpu_supports("avx512f");
#else
        case ScreenKernel::Avx2:
        case ScreenKernel::Avx2Lookups:
        case ScreenKernel::Avx512:
        case ScreenKernel::Avx512Gathers: return false;
#endif
    }
    return false;
}

ScreenKernel BestKernel() {
    static const ScreenKernel best = KernelRuns(ScreenKernel::Avx512) ? ScreenKernel::Avx512
                                     : KernelRuns(ScreenKernel::Avx2) ? ScreenKernel::Avx2
                                                                      : ScreenKernel::Plain;
    return best;
}

const char* KernelName(ScreenKernel kernel) {
    switch (kernel) {
        case ScreenKernel::Plain: return "plain";
        case ScreenKernel::Avx2: return "AVX2";
        case ScreenKernel::Avx512: return "AVX-512";
        case ScreenKernel::Avx2Lookups: return "AVX2 with scalar lookups";
        case ScreenKernel::Avx512Gathers: return "AVX-512 with gathered pays";
    }
    return "?";
}

uint32_t ScreenPaysBlock(ScreenKernel kernel, const LinePayTable& lines, uint32_t first, const PayFilter& filter,
                         BlockPays& out) {
    switch (kernel) {
#ifdef KORVATH_HAVE_AVX2_KERNEL
        case ScreenKernel::Avx512: return BlockAvx512<false>(lines, first, filter, out);
        case ScreenKernel::Avx512Gathers: return BlockAvx512<true>(lines, first, filter, out);
        case ScreenKernel::Avx2: return BlockAvx2(lines, first, filter, out);
        case ScreenKernel::Avx2Lookups: return BlockAvx2Lookups(lines, first, filter, out);
#else
        case ScreenKernel::Avx512:
        case ScreenKernel::Avx512Gathers:
        case ScreenKernel::Avx2:
        case ScreenKernel::Avx2Lookups:
#endif
        case ScreenKernel::Plain: break;
    }
    return BlockPlain(lines, first, filter, out);
}

uint32_t ScreenPaysBlock(const LinePayTable& lines, uint32_t first, const PayFilter& filter, BlockPays& out) {
    return ScreenPaysBlock(BestKernel(), lines, first, filter, out);
}

}  // namespace korvath
