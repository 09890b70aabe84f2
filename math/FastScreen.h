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
    uint16_t Pay[kCodes];
    int32_t MaxPay;  // the highest line pay
};
const LinePayTable& LinePays();

// The highest pay a screen of 2g + 1 lines can have.
int32_t MaxScreenPay(int group);

// Seeds handled by one call of ScreenPaysBlock.
constexpr int kPayBlock = 16;

// Pays of one seed, one scalar pass.
void ScreenPays(const LinePayTable& lines, uint32_t seed, int32_t pays[kCombGroups]);
// Pays of seeds first .. first + kPayBlock - 1; uses the vector unit when the
// processor has one. Same results as ScreenPays.
void ScreenPaysBlock(const LinePayTable& lines, uint32_t first, int32_t pays[kPayBlock][kCombGroups]);
// The same, forced to the scalar pass (for comparing the two).
void ScreenPaysBlockScalar(const LinePayTable& lines, uint32_t first, int32_t pays[kPayBlock][kCombGroups]);

}  // namespace korvath
