// The random generator, screens from seeds, line evaluation, the prize draw
// with payout control and the choice of a seed.
#include "math/ReelsMath.h"

#include <sys/stat.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>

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

constexpr uint64_t kOnes = 0x0101010101010101u, kSevens = 0x7F7F7F7F7F7F7F7Fu;

// Bit 7 of each byte of word that is not 0: adding 7F to the low seven bits
// carries into bit 7 without leaving the byte.
uint64_t NonZeroBytes(uint64_t word) { return (((word & kSevens) + kSevens) | word) & ~kSevens; }

// Bit k from bit 7 of byte k of a word of NonZeroBytes: the multiplier moves
// byte k's bit to bit 56 + k, and no other product reaches those bits.
uint32_t ByteBits(uint64_t high) { return static_cast<uint32_t>(((high >> 7) * 0x0102040810204080u) >> 56); }

// Bit c for each of the 15 cells that is not 0, eight at a time (cells
// 0..7 and 7..14, cell 7 twice).
uint32_t CellsSet(const uint8_t (&cells)[15]) {
    static_assert(std::endian::native == std::endian::little);
    uint64_t low, high;
    std::memcpy(&low, cells, 8);
    std::memcpy(&high, cells + 7, 8);
    return ByteBits(NonZeroBytes(low)) | ByteBits(NonZeroBytes(high)) << 7;
}

// Bit c for each of the 15 cells that shows symbol.
uint32_t CellsShowing(const uint8_t (&cells)[15], uint8_t symbol) {
    uint64_t low, high;
    std::memcpy(&low, cells, 8);
    std::memcpy(&high, cells + 7, 8);
    const uint64_t pattern = kOnes * symbol;
    return (ByteBits(NonZeroBytes(low ^ pattern)) | ByteBits(NonZeroBytes(high ^ pattern)) << 7) ^ 0x7FFFu;
}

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
    if (m.Shortcuts) return m.Shortcuts->ScreenLine(m, Line, Second);
    uint8_t c[5];
    LineCells(m, Line, c);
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
    if (Symbol < 0 || Symbol > 255) return 0;
    // The matching bytes' ones summed into the top byte (at most 15, so
    // nothing carries out of a byte); cell 7 is in both words, counted in low.
    uint64_t low, high;
    std::memcpy(&low, m.Screen, 8);
    std::memcpy(&high, m.Screen + 7, 8);
    const uint64_t pattern = kOnes * static_cast<uint8_t>(Symbol);
    const uint64_t found = (~NonZeroBytes(low ^ pattern) & ~kSevens) >> 7;
    const uint64_t foundHigh = (~NonZeroBytes(high ^ pattern) & ~kSevens) >> 7 & ~uint64_t{0xFF};
    return static_cast<int32_t>((found + foundHigh) * kOnes >> 56);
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

namespace {

// The generator after steps more draws, by squaring: the step x -> a x + c
// applied steps times is one map x -> A x + C.
uint32_t SkipDraws(uint32_t seed, uint32_t steps) {
    uint32_t a = 134775813u, c = 1u, mulA = 1u, addC = 0u;
    for (; steps > 0; steps >>= 1) {
        if (steps & 1) {
            mulA *= a;
            addC = addC * a + c;
        }
        c *= a + 1u;
        a *= a;
    }
    return mulA * seed + addC;
}

bool IsSpecial(uint8_t s) { return s == kSymbolBonus || s == kSymbolFreeGames; }

// Bit c set for each cell c that an attempt cannot take: the marked ones
// and every cell of a reel that shows a special symbol.
uint32_t BlockedCells(const Machine& m) {
    const uint32_t special = CellsShowing(m.Screen, kSymbolBonus) | CellsShowing(m.Screen, kSymbolFreeGames);
    // A reel's first bit when any of its three is set, then all three.
    const uint32_t reels = (special | special >> 1 | special >> 2) & 0x1249u;
    return CellsSet(m.WinCells) | reels * 7u;
}

// PlaceSpecial's attempts on the cells not yet blocked.
int PlaceOn(Machine& m, uint32_t& blocked, uint8_t symbol, uint8_t count, int maxAttempts) {
    // Once every cell is blocked the attempts left only move the generator on.
    constexpr uint32_t kAll = (1u << 15) - 1;
    int attempts = 0;
    while (count > 0 && attempts < maxAttempts) {
        if (blocked == kAll) {
            m.RandSeed = SkipDraws(m.RandSeed, 2u * static_cast<uint32_t>(maxAttempts - attempts));
            return maxAttempts;
        }
        ++attempts;
        const uint32_t reel = Random(m, 5);
        const uint32_t row = Random(m, 3);
        const uint32_t cell = reel * 3 + row;
        if (blocked >> cell & 1) continue;
        m.Screen[cell] = symbol;
        if (IsSpecial(symbol)) blocked |= 7u << (reel * 3);
        --count;
    }
    return attempts;
}

}  // namespace

int PlaceSpecial(Machine& m, uint8_t symbol, uint8_t count, int maxAttempts) {
    uint32_t blocked = BlockedCells(m);
    return PlaceOn(m, blocked, symbol, count, maxAttempts);
}

void PlaceSpecials(Machine& m, uint8_t Count9, uint8_t Count10) {
    // The 10s see the cells the 9s left (PlaceSpecial's own test, kept).
    uint32_t blocked = Count9 > 0 || Count10 > 0 ? BlockedCells(m) : 0;
    if (Count9 > 0) PlaceOn(m, blocked, 9, Count9, 201);
    if (Count10 > 0) PlaceOn(m, blocked, 10, Count10, 202);
}

void GenerateScreen(Machine& m, int32_t Seed, uint8_t Count9, uint8_t Count10) {
    if (m.Shortcuts && m.Shortcuts->MakeScreen(m, Seed, Count9, Count10)) return;
    const uint32_t kept = m.RandSeed;
    if (!m.Shortcuts || !m.Shortcuts->DrawScreen(m, Seed)) {
        m.RandSeed = static_cast<uint32_t>(Seed);
        DrawReelSymbols(m);
        MarkWins(m);
    }
    PlaceSpecials(m, Count9, Count10);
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
