// Screen pays at table-building speed: the pays of a seed's screen for 1, 3,
// 5, 7 and 9 lines without building a Machine screen. The symbols are drawn
// exactly as GenerateScreen draws them, and each line's pay is looked up in
// a table made once with the real line evaluation.
#pragma once

#include <cstdint>

#include "core/CombTableData.h"

namespace korvath {

// Pay of every line of five cells of symbols 0..8, indexed by
// c0 + 9 c1 + 81 c2 + 729 c3 + 6561 c4.
struct LinePayTable {
    static constexpr int kCodes = 9 * 9 * 9 * 9 * 9;
    static constexpr int kValues = 32;
    uint16_t Pay[kCodes];
    int32_t MaxPay;  // the highest line pay
    // The same pays, small enough for the nearest cache: the pay of code c
    // is Values[the 5 bits from bit 5c of Index], little-endian. Index has
    // three bytes to spare, so that any code's bits can be read as a word.
    alignas(64) int32_t Values[kValues];
    uint8_t Index[(kCodes * 5 + 7) / 8 + 3];
};
const LinePayTable& LinePays();

// The highest pay a screen of 2g + 1 lines can have.
int32_t MaxScreenPay(int group);

// Seeds handled by one call of ScreenPaysBlock.
constexpr int kPayBlock = 32;

// The pays that need no more seeds: for group g the bit Base[g] + pay of
// Words (bit b is bit b % 32 of Words[b / 32]). Each Base[g] is a multiple
// of 32, and Words holds the bits of every pay up to MaxScreenPay(g).
struct PayFilter {
    const uint32_t* Words;
    uint32_t Base[kCombGroups];
};

// The pays of the seeds of one block, group by group.
struct BlockPays {
    alignas(64) int32_t Pay[kCombGroups][kPayBlock];
};

// The ways of computing a block: the plain scalar pass, and the vector
// kernels for the processors that have them. Each gives the same results.
// Avx2Lookups walks the screens in AVX2 but looks the line pays up and
// tests the filter seed by seed; it is the kernel of earlier builds, kept
// as the yardstick of the benchmark. Avx512Gathers is the AVX-512 kernel
// that gathers every line's pay; Avx512 looks up only the lines with a run.
enum class ScreenKernel { Plain, Avx2, Avx512, Avx2Lookups, Avx512Gathers };

// True when this processor (and this build) can run the kernel.
bool KernelRuns(ScreenKernel kernel);
// The fastest kernel this processor runs.
ScreenKernel BestKernel();
const char* KernelName(ScreenKernel kernel);

// Pays of one seed, one scalar pass.
void ScreenPays(const LinePayTable& lines, uint32_t seed, int32_t pays[kCombGroups]);

// Pays of seeds first .. first + kPayBlock - 1 into out. Returns the seeds
// (bit i for seed first + i) that have at least one pay whose filter bit is
// clear; the other seeds need nothing more. The first form takes
// BestKernel(); the kernel must be one that runs.
uint32_t ScreenPaysBlock(const LinePayTable& lines, uint32_t first, const PayFilter& filter, BlockPays& out);
uint32_t ScreenPaysBlock(ScreenKernel kernel, const LinePayTable& lines, uint32_t first, const PayFilter& filter,
                         BlockPays& out);

}  // namespace korvath
