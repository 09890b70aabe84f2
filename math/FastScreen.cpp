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
// that the generator steps of one hide the latency of the other. The lanes
// of a vector walk the reels in step: within a reel every lane draws until
// it holds three different symbols. Each reel's cells go straight into the
// codes of the nine lines.
//
// One vector of eight lanes. `state` runs on freely, one step per draw,
// whether the lane still draws or not, so the generator never waits for the
// acceptance test; `done` keeps the state at the draw that completed the
// lane's reel, where the next reel starts.
struct Lanes {
    __m256i state, done, taken, rows, cells, busy;
};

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

// The first draw of a reel: every lane takes its value.
__attribute__((target("avx2"), always_inline)) inline void FirstDraw(Lanes& l) {
    l.state = NextState(l.done);
    const __m256i v = Below9(l.state);
    l.taken = _mm256_sllv_epi32(_mm256_set1_epi32(1), v);
    l.cells = v;
    l.rows = _mm256_set1_epi32(1);
    l.busy = _mm256_set1_epi32(-1);
}

// One draw in every lane; lanes still short of three symbols on the current
// reel take it when it is new to the reel. Returns the byte mask of the
// lanes still short after it.
__attribute__((target("avx2"), always_inline)) inline int DrawStep(Lanes& l) {
    l.state = NextState(l.state);
    const __m256i v = Below9(l.state);
    const __m256i bit = _mm256_sllv_epi32(_mm256_set1_epi32(1), v);
    const __m256i ok = _mm256_andnot_si256(_mm256_cmpeq_epi32(_mm256_and_si256(l.taken, bit), bit), l.busy);
    l.taken = _mm256_or_si256(l.taken, bit);  // a stale bit in a finished lane does no harm
    // Cells shift up a byte per accepted symbol: the reel's last row ends in
    // the low byte.
    l.cells = _mm256_blendv_epi8(l.cells, _mm256_or_si256(_mm256_slli_epi32(l.cells, 8), v), ok);
    l.rows = _mm256_sub_epi32(l.rows, ok);
    const __m256i busy = _mm256_cmpgt_epi32(_mm256_set1_epi32(3), l.rows);
    l.done = _mm256_blendv_epi8(l.done, l.state, _mm256_andnot_si256(busy, l.busy));
    l.busy = busy;
    return _mm256_movemask_epi8(busy);
}

// Adds the reel's three cells, weighted by 9^reel, to the nine line codes.
template <int Reel>
__attribute__((target("avx2"), always_inline)) inline void AddReel(const Lanes& l, __m256i code[9]) {
    const __m256i byte = _mm256_set1_epi32(0xFF);
    const __m256i weight = _mm256_set1_epi32(static_cast<int>(kPow9[Reel]));
    const __m256i rows[3] = {
        _mm256_mullo_epi32(_mm256_srli_epi32(l.cells, 16), weight),
        _mm256_mullo_epi32(_mm256_and_si256(_mm256_srli_epi32(l.cells, 8), byte), weight),
        _mm256_mullo_epi32(_mm256_and_si256(l.cells, byte), weight),
    };
    code[0] = _mm256_add_epi32(code[0], rows[kLineRows[0][Reel]]);
    code[1] = _mm256_add_epi32(code[1], rows[kLineRows[1][Reel]]);
    code[2] = _mm256_add_epi32(code[2], rows[kLineRows[2][Reel]]);
    code[3] = _mm256_add_epi32(code[3], rows[kLineRows[3][Reel]]);
    code[4] = _mm256_add_epi32(code[4], rows[kLineRows[4][Reel]]);
    code[5] = _mm256_add_epi32(code[5], rows[kLineRows[5][Reel]]);
    code[6] = _mm256_add_epi32(code[6], rows[kLineRows[6][Reel]]);
    code[7] = _mm256_add_epi32(code[7], rows[kLineRows[7][Reel]]);
    code[8] = _mm256_add_epi32(code[8], rows[kLineRows[8][Reel]]);
}

// One reel in all sixteen lanes.
template <int Reel>
__attribute__((target("avx2"), always_inline)) inline void DrawReel(Lanes& a, Lanes& b, __m256i codeA[9],
                                                                    __m256i codeB[9]) {
    FirstDraw(a);
    FirstDraw(b);
    // The two vectors draw side by side while both have lanes short of three
    // symbols; the one still short then finishes alone.
    int busyA = DrawStep(a);
    int busyB = DrawStep(b);
    while (busyA && busyB) {
        busyA = DrawStep(a);
        busyB = DrawStep(b);
    }
    while (busyA) busyA = DrawStep(a);
    while (busyB) busyB = DrawStep(b);
    AddReel<Reel>(a, codeA);
    AddReel<Reel>(b, codeB);
}

__attribute__((target("avx2"))) void BlockAvx2(const LinePayTable& lines, uint32_t first,
                                               int32_t pays[kPayBlock][kCombGroups]) {
    static_assert(kPayBlock == 16);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    Lanes a, b;
    a.done = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(first)), lanes);
    b.done = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(first + 8u)), lanes);
    __m256i codeA[9], codeB[9];
    for (int j = 0; j < 9; ++j) codeA[j] = codeB[j] = _mm256_setzero_si256();
    DrawReel<0>(a, b, codeA, codeB);
    DrawReel<1>(a, b, codeA, codeB);
    DrawReel<2>(a, b, codeA, codeB);
    DrawReel<3>(a, b, codeA, codeB);
    DrawReel<4>(a, b, codeA, codeB);
    alignas(32) uint32_t codes[2][9][8];
    for (int j = 0; j < 9; ++j) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(codes[0][j]), codeA[j]);
        _mm256_store_si256(reinterpret_cast<__m256i*>(codes[1][j]), codeB[j]);
    }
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
