// Screen pays at table-building speed (see FastScreen.h).
#include "math/FastScreen.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "math/ReelsMath.h"
#include "math/ReelsMathDetail.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KORVATH_HAVE_AVX2_KERNEL 1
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
        t->Pay[code] = static_cast<uint16_t>(pay);
        t->MaxPay = std::max(t->MaxPay, pay);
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

// One draw in every lane; a lane takes it when it is new to the lane's reel.
__attribute__((target("avx2"), always_inline)) inline void DrawStep(Lanes& l) {
    l.state = NextState(l.state);
    const __m256i v = Below9(l.state);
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
    l.at = _mm256_add_epi32(l.at, _mm256_and_si256(ok, _mm256_set1_epi32(4)));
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

__attribute__((target("avx2"), always_inline)) inline void Codes(const Lanes& l, uint32_t out[9][8]) {
    const __m256i w[15] = {Weighted<0>(l),  Weighted<1>(l),  Weighted<2>(l),  Weighted<3>(l),  Weighted<4>(l),
                           Weighted<5>(l),  Weighted<6>(l),  Weighted<7>(l),  Weighted<8>(l),  Weighted<9>(l),
                           Weighted<10>(l), Weighted<11>(l), Weighted<12>(l), Weighted<13>(l), Weighted<14>(l)};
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

__attribute__((target("avx2"))) void BlockAvx2(const LinePayTable& lines, uint32_t first,
                                               int32_t pays[kPayBlock][kCombGroups]) {
    static_assert(kPayBlock == 16);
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

bool HaveAvx2() {
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}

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

void ScreenPaysBlockScalar(const LinePayTable& lines, uint32_t first, int32_t pays[kPayBlock][kCombGroups]) {
    for (int i = 0; i < kPayBlock; ++i) ScreenPays(lines, first + static_cast<uint32_t>(i), pays[i]);
}

void ScreenPaysBlock(const LinePayTable& lines, uint32_t first, int32_t pays[kPayBlock][kCombGroups]) {
#ifdef KORVATH_HAVE_AVX2_KERNEL
    if (HaveAvx2()) {
        BlockAvx2(lines, first, pays);
        return;
    }
#endif
    ScreenPaysBlockScalar(lines, first, pays);
}

}  // namespace korvath
