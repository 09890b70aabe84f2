// Placeholder bodies until the reel mathematics lands; delete this file then.
#include "math/ReelsMath.h"
namespace korvath {
const uint8_t LineTable[9][5] = {};
const int32_t PayTable[27] = {};
const PrizeRecord PrizeTable[11] = {};
uint32_t Random(Machine& m, uint32_t n) {
    m.RandSeed = m.RandSeed * 134775813u + 1u;
    return static_cast<uint32_t>((static_cast<uint64_t>(n) * m.RandSeed) >> 32);
}
void Randomize(Machine&) {}
void GenerateScreen(Machine&, int32_t, uint8_t, uint8_t) {}
LineResult EvaluateLine(const Machine&, uint8_t, bool) { return {}; }
int32_t ScreenWin(const Machine&) { return 0; }
void InitReelsMath(Machine&, const std::string&, const BuildProgressFn&) {}
int32_t DrawPrize(Machine&, uint8_t) { return 0; }
int32_t PickSeed(Machine&, int32_t) { return 0; }
}  // namespace korvath
