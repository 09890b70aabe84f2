// The random generator, screens from seeds, line evaluation, the prize draw
// with payout control and the choice of a seed.
#include "math/ReelsMath.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>

#include "core/StateRoutines.h"
#include "core/WallClock.h"
#include "core/Wrap.h"
#include "math/CombTable.h"
#include "math/MathShortcuts.h"
#include "math/ReelsMathDetail.h"

namespace korvath {

const uint8_t LineTable[9][5] = {
    {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {2, 2, 2, 2, 2},
    {0, 1, 2, 1, 0}, {2, 1, 0, 1, 2}, {0, 0, 1, 0, 0},
    {2, 2, 1, 2, 2}, {1, 2, 2, 2, 1}, {1, 0, 0, 0, 1},
};

const int32_t PayTable[27] = {
    100, 500, 2500,   // 0 wild
    20,  50,  100,    // 1
    2,   5,   20,     // 2
    5,   10,  50,     // 3
    10,  20,  100,    // 4
    10,  20,  50,     // 5
    100, 1000, 10000, // 6
    20,  100, 200,    // 7
    5,   10,  20,     // 8
};

namespace {

// Range = Floor(Prize * 11.8), taken in extended precision as the cabinet did.
PrizeRecord MakePrize(int32_t prize) {
    const long double range = std::floor(static_cast<long double>(prize) * 11.8L);
    return {prize, static_cast<int32_t>(range)};
}

// Candidates of the line scan; the top symbol 6 is never one.
constexpr uint8_t kCandidates[8] = {0, 1, 2, 3, 4, 5, 7, 8};

}  // namespace

const PrizeRecord PrizeTable[11] = {
    MakePrize(2),   MakePrize(5),   MakePrize(10),   MakePrize(20),
    MakePrize(50),  MakePrize(100), MakePrize(200),  MakePrize(500),
    MakePrize(1000), MakePrize(2500), MakePrize(10000),
};

uint32_t Random(Machine& m, uint32_t n) {
    m.RandSeed = m.RandSeed * 134775813u + 1u;
    return static_cast<uint32_t>((static_cast<uint64_t>(n) * m.RandSeed) >> 32);
}

void Randomize(Machine& m) {
    m.RandSeed = static_cast<uint32_t>(static_cast<uint64_t>(WallMilliseconds()));
}

LineResult EvaluateCells(const uint8_t c[5], bool Second) {
    LineResult r;
    bool locked = false;
    for (const int i : kCandidates) {
        int g = c[0] == 0 ? i : c[0];
        int runLen = 1;
        int runStart = 0;
        int candSymbol = -1;
        int candLen = 0;
        int candStart = 0;
        for (int k = 1; k < 5; ++k) {
            if (g == kSymbolBonus || g == kSymbolFreeGames) g = -1;
            if (c[k] == g || (c[k] == 0 && g == i)) {
                ++runLen;
                if (runLen >= 3) {
                    candSymbol = g;
                    candLen = runLen;
                    candStart = runStart;
                }
            } else {
                runStart = k;
                runLen = 1;
                g = c[k] == 0 ? i : c[k];
            }
        }
        if (candLen < 3) continue;
        if (r.Count > candLen && r.Symbol == candSymbol) continue;
        if (r.Count > 0 && r.Symbol != candSymbol) r.Kind = LineResult::kSecond;
        if (!locked && (Second || r.Count < candLen)) {
            r.Symbol = candSymbol;
            r.Count = candLen;
            r.Start = candStart;
            if (r.Symbol == 0) locked = true;
        }
        if (r.Kind == LineResult::kNone || locked) r.Kind = LineResult::kOne;
    }
    return r;
}

int32_t ResultPay(const LineResult& r) { return PayTable[r.Symbol * 3 + r.Count - 3]; }

int32_t CellsPay(const uint8_t c[5]) {
    const LineResult first = EvaluateCells(c, false);
    if (first.Kind == LineResult::kNone) return 0;
    int32_t pay = ResultPay(first);
    if (first.Kind == LineResult::kSecond) pay = WrapAdd(pay, ResultPay(EvaluateCells(c, true)));
    return pay;
}

namespace {

void LineCells(const Machine& m, uint8_t Line, uint8_t c[5]) {
    for (int k = 0; k < 5; ++k) c[k] = m.Screen[k * 3 + LineTable[Line][k]];
}

void MarkResult(Machine& m, uint8_t Line, const LineResult& r) {
    for (int k = r.Start; k < r.Start + r.Count; ++k) m.WinCells[k * 3 + LineTable[Line][k]] = 1;
}

}  // namespace

LineResult EvaluateLine(const Machine& m, uint8_t Line, bool Second) {
    uint8_t c[5];
    LineCells(m, Line, c);
    if (m.Shortcuts) return m.Shortcuts->Line(c, Second);
    return EvaluateCells(c, Second);
}

int32_t ScreenWin(const Machine& m) {
    if (m.Shortcuts) return m.Shortcuts->ScreenWin(m);
    int32_t win = 0;
    for (int j = 0; j < m.Lines; ++j) {
        const LineResult first = EvaluateLine(m, static_cast<uint8_t>(j), false);
        if (first.Kind != LineResult::kNone) win = WrapAdd(win, ResultPay(first));
        if (first.Kind == LineResult::kSecond) win = WrapAdd(win, ResultPay(EvaluateLine(m, static_cast<uint8_t>(j), true)));
    }
    return win;
}

int32_t CountSymbol(const Machine& m, int32_t Symbol) {
    int32_t n = 0;
    for (const uint8_t s : m.Screen) n += s == Symbol;
    return n;
}

void DrawReelSymbols(Machine& m) {
    for (int reel = 0; reel < 5; ++reel) {
        bool taken[9] = {};
        for (int row = 0; row < 3; ++row) {
            uint32_t v;
            do {
                v = Random(m, 9);
            } while (taken[v]);
            taken[v] = true;
            m.Screen[reel * 3 + row] = static_cast<uint8_t>(v);
        }
    }
}

void MarkWins(Machine& m) {
    if (m.Shortcuts) return m.Shortcuts->MarkWins(m);
    for (auto& cell : m.WinCells) cell = 0;
    for (auto& line : m.WinLines) line = 0;
    for (int j = 0; j < m.Lines; ++j) {
        const uint8_t line = static_cast<uint8_t>(j);
        const LineResult first = EvaluateLine(m, line, false);
        if (first.Kind != LineResult::kNone) {
            m.WinLines[j] = 1;
            MarkResult(m, line, first);
        }
        if (first.Kind == LineResult::kSecond) MarkResult(m, line, EvaluateLine(m, line, true));
    }
}

int PlaceSpecial(Machine& m, uint8_t symbol, uint8_t count, int maxAttempts) {
    int attempts = 0;
    while (count > 0 && attempts < maxAttempts) {
        ++attempts;
        const uint32_t reel = Random(m, 5);
        const uint32_t row = Random(m, 3);
        const uint8_t* cells = &m.Screen[reel * 3];
        bool special = false;
        for (int w = 0; w < 3; ++w) special = special || cells[w] == kSymbolBonus || cells[w] == kSymbolFreeGames;
        if (m.WinCells[reel * 3 + row] || special) continue;
        m.Screen[reel * 3 + row] = symbol;
        --count;
    }
    return attempts;
}

void GenerateScreen(Machine& m, int32_t Seed, uint8_t Count9, uint8_t Count10) {
    const uint32_t kept = m.RandSeed;
    m.RandSeed = static_cast<uint32_t>(Seed);
    DrawReelSymbols(m);
    MarkWins(m);
    if (Count9 > 0) PlaceSpecial(m, 9, Count9, 201);
    if (Count10 > 0) PlaceSpecial(m, 10, Count10, 202);
    m.RandSeed = kept;
}

int32_t DrawPrize(Machine& m, uint8_t ExtraPasses) {
    const uint8_t passes = static_cast<uint8_t>(ExtraPasses + m.Lines);
    int32_t sum = 0;
    if (m.Shortcuts) {
        sum = m.Shortcuts->PrizeSum(m.RandSeed, passes);
    } else {
        for (int p = 0; p < passes; ++p)
            for (const PrizeRecord& rec : PrizeTable)
                if (Random(m, static_cast<uint32_t>(rec.Range)) == 0) sum = WrapAdd(sum, rec.Prize);
    }
    int32_t result = WrapMul(sum, m.BetPerLine);
    m.DrawnPrize = result;
    // Payout control: the prize stands only while (TotalOut + Store + prize)
    // stays at or below four fifths of TotalIn; exact integer test.
    const int64_t money = static_cast<int64_t>(CreditsToMoney(m, result)) + m.TotalOut + m.Store;
    if (5 * money > 4 * static_cast<int64_t>(m.TotalIn)) result = 0;
    if (result < 0) result = 0;
    if (result > 50000) result = 50000;
    if (CreditsToMoney(m, result) > 50000) result = 50000 / m.Denominations[m.DenominationIndex];
    m.DrawnPrizeResult = result;
    return result;
}

int32_t PickSeed(Machine& m, int32_t LinePay) {
    // Lines is 1, 3, 5, 7 or 9 whenever a spin starts; any other value is
    // kept inside the table rather than read past it.
    int group = (m.Lines + 1) / 2 - 1;
    if (group < 0) group = 0;
    if (group >= kCombGroups) group = kCombGroups - 1;
    const CombRecord* records = m.CombTable->Groups[group];
    const int count = m.CombTable->WinValueCount(group);
    const uint32_t pay = static_cast<uint32_t>(LinePay);
    int k = 0;
    while (!(pay < static_cast<uint32_t>(records[k].WinValue)) && k != count) ++k;
    const CombRecord& rec = records[k - 1];
    return rec.Seeds[Random(m, static_cast<uint32_t>(rec.SeedCount))];
}

void InitReelsMath(Machine& m, const std::string& combPath, const BuildProgressFn& progress) {
    if (!m.CombTable) {
        struct stat st;
        if (::stat(combPath.c_str(), &st) == 0 || errno != ENOENT) {
            m.CombTable = LoadCombTable(combPath);
        } else {
            BuildCombTable(m, progress);
            WriteCombTable(combPath, *m.CombTable);
        }
    }
    for (auto& cell : m.WinCells) cell = 0;
}

}  // namespace korvath
