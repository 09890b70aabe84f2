// Reel mathematics: the random generator, screens from seeds, line
// evaluation, the combination table and the prize draw with payout control.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "core/Machine.h"

namespace korvath {

// An I/O or validation failure of comb.tab; its text is shown to the
// operator as it stands.
struct IoError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// The combination table build was cancelled (Esc or window closed).
struct BuildCancelled : std::runtime_error {
    BuildCancelled() : std::runtime_error("Building the combination table was cancelled") {}
};

// The two reel symbols that pay no line: three or more on the screen start
// the bonus game (a barrel) or the free games.
inline constexpr int kSymbolBonus = 9;
inline constexpr int kSymbolFreeGames = 10;

struct LineResult {
    // The values of Kind.
    static constexpr int32_t kNone = 0;    // no result
    static constexpr int32_t kOne = 1;     // one result
    static constexpr int32_t kSecond = 2;  // a second result exists
    int32_t Kind = kNone;
    int32_t Symbol = -1;  // 0..8, -1 none
    int32_t Start = 0;    // reel of the run's first cell
    int32_t Count = 0;    // run length 3..5, 0 none
};

struct PrizeRecord {
    int32_t Prize;
    int32_t Range;
};

// Row of the line's cell on reels 0..4.
extern const uint8_t LineTable[9][5];
// Pay of a run of symbol s, length n: PayTable[s * 3 + n - 3].
extern const int32_t PayTable[27];
extern const PrizeRecord PrizeTable[11];

uint32_t Random(Machine& m, uint32_t n);
// Seeds RandSeed from the clock.
void Randomize(Machine& m);

void GenerateScreen(Machine& m, int32_t Seed, uint8_t Count9, uint8_t Count10);
LineResult EvaluateLine(const Machine& m, uint8_t Line, bool Second);
int32_t ScreenWin(const Machine& m);
// How many cells of the screen show Symbol.
int32_t CountSymbol(const Machine& m, int32_t Symbol);

// Progress of a table build: called with 0..1 now and then; returning false
// cancels the build (BuildCancelled is thrown, no comb.tab is left behind).
using BuildProgressFn = std::function<bool(double fraction)>;

// Fills the constant tables and makes m.CombTable available: when it is
// already set (a table shared between machines) it is used as it is;
// otherwise comb.tab at combPath is loaded and checked, or built and written
// when it does not exist. Throws IoError or BuildCancelled.
void InitReelsMath(Machine& m, const std::string& combPath = "comb.tab",
                   const BuildProgressFn& progress = {});

// Also notes the prize before payout control and the result in
// m.DrawnPrize and m.DrawnPrizeResult (diagnostics only).
int32_t DrawPrize(Machine& m, uint8_t ExtraPasses);
int32_t PickSeed(Machine& m, int32_t LinePay);

}  // namespace korvath
