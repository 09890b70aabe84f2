// The figures of a simulation run, collected per machine and merged. Every
// figure is an integer (money in tenths, counts, their sums and sums of
// squares), so figures merged in any grouping are exactly the same: a run
// split into shards gives the unsplit run's par sheet to the last digit.
#pragma once

#include <cstdint>
#include <string>

namespace korvath::sim {

using Wide = __int128;  // sums of squares of money over 10^10 games

struct Tally {
    uint64_t Count = 0;
    int64_t Sum = 0;  // credits
    int64_t Max = 0;
    void Add(int64_t v) {
        ++Count;
        Sum += v;
        if (v > Max) Max = v;
    }
    double Mean() const { return Count ? double(Sum) / double(Count) : 0; }
};

// Sums over batches of consecutive paid games of one machine: X the money
// staked in a batch, Y the money returned (tenths). The confidence
// intervals of the return are batch means over these.
struct BatchMoments {
    uint64_t N = 0;
    Wide X = 0, Y = 0, XX = 0, YY = 0, XY = 0;
    void Add(int64_t x, int64_t y) {
        ++N;
        X += x;
        Y += y;
        XX += Wide{x} * x;
        YY += Wide{y} * y;
        XY += Wide{x} * y;
    }
};

// The money after the first c paid games of every machine, for the return's
// convergence; c runs through kCheckpointGames.
struct Checkpoint {
    uint64_t Games = 0;
    int64_t Staked = 0, Returned = 0, Stored = 0;
};
constexpr int kCheckpoints = 30;
// 100, 200, 500, 1000, ... 5 x 10^11 paid games of one machine.
uint64_t CheckpointGames(int i);

// The win of a paid game in total bets falls in one of these bands:
// 0, below 1, 1-2, 2-5, 5-10, 10-20, 20-50, 50-100, 100-500, 500 and above.
constexpr int kWinBands = 10;
const char* WinBandName(int band);
int WinBand(int64_t win, int64_t stake);  // money of the win and of the stake

struct ParSheet {
    uint64_t Ticks = 0;
    uint64_t PaidGames = 0;  // a paid spin with everything it leads to
    uint64_t Spins = 0;      // paid and free spins, and super wins that replace a spin
    uint64_t FreeSpins = 0;

    // Money over the run, in tenths, from the first paid game on.
    int64_t Staked = 0;
    int64_t Returned = 0;
    int64_t StoreChange = 0;
    // The machine's own counters at the end, summed over the machines.
    int64_t EndTotalIn = 0, EndTotalOut = 0, EndStore = 0;

    // Money returned by each paid game: games that returned something, the
    // sum of squares, the largest (with its stake), the bands.
    uint64_t Hits = 0;
    Wide ReturnedSq = 0;
    int64_t LargestWin = 0, LargestWinStake = 1;
    uint64_t WinBands[kWinBands] = {};

    // Where the returned money came from (tenths); they add up to Returned
    // less Unattributed, which stays 0 while the observer understands every
    // payment the machine makes.
    int64_t FromLines = 0;      // line wins of paid spins
    int64_t FromFreeGames = 0;  // everything won in free games
    int64_t FromBonus = 0;      // bonus games of paid spins
    int64_t FromDoubleUp = 0;   // what the double-up added or took
    int64_t FromSuperWinBank = 0, FromSuperWinPrize = 0;
    int64_t Unattributed = 0;

    // Line wins by symbol 0..8 and run length 3..5, credits, on every spin.
    Tally LineWins[9][3];
    // Free-games awards and bonus games by the number of their symbols (3..5).
    uint64_t FreeAwards[3] = {}, BonusEntries[3] = {};

    Tally BonusGames;     // pay of each bonus game
    Tally FreeSeries;     // total of each free-games series
    Tally SuperWinBank;   // super wins paid out of the prize bank
    Tally SuperWinPrize;  // super wins that take the spin's prize
    uint64_t DoubleWon = 0, DoubleTied = 0, DoubleLost = 0;

    uint64_t PrizesDrawn = 0;      // spin starts whose draw gave a prize
    uint64_t PrizesCancelled = 0;  // ... that payout control then cancelled

    // Feature decisions at the spin start, and the spin starts by the two
    // things the rules' probabilities depend on: the prize's multiple of the
    // bet (0..20) and whether free games could be chosen.
    uint64_t BonusDecided = 0, FreeDecided = 0;
    uint64_t FeatureCases[21][2] = {};

    BatchMoments Batches, BatchesStored;
    Checkpoint Checkpoints[kCheckpoints];

    double Seconds = 0;  // not a figure of the game: left out of merging checks
    // False for a merge of shard files: the shards ran apart, Seconds is the
    // slowest one's, and the run as a whole has no speed.
    bool TimedAsOneRun = true;

    void Merge(const ParSheet& o);

    // The rules' expected decisions and their variance, from FeatureCases.
    double BonusExpected() const;
    double BonusExpectedVar() const;
    double FreeExpected() const;
    double FreeExpectedVar() const;
};

// The probabilities of a bonus game and of free games at a spin start, by
// the prize's multiple of the bet (0..20) and whether free games could be chosen.
double BonusProbability(int mult, bool freePossible);
double FreeProbability(int mult, bool freePossible);

// Calls f(name, field) for every figure of the sheet (not Seconds), in a
// fixed order; the shard files are written and read through it. Fields are
// uint64_t, int64_t or Wide; names are unique.
template <class Sheet, class F>
void ForEachFigure(Sheet& s, F&& f) {
    auto idx = [](const char* base, int a) { return std::string(base) + "." + std::to_string(a); };
    auto tally = [&](const std::string& n, auto& t) {
        f(n + ".count", t.Count);
        f(n + ".sum", t.Sum);
        f(n + ".max", t.Max);
    };
    auto moments = [&](const std::string& n, auto& b) {
        f(n + ".n", b.N);
        f(n + ".x", b.X);
        f(n + ".y", b.Y);
        f(n + ".xx", b.XX);
        f(n + ".yy", b.YY);
        f(n + ".xy", b.XY);
    };
    f(std::string("ticks"), s.Ticks);
    f(std::string("paid_games"), s.PaidGames);
    f(std::string("spins"), s.Spins);
    f(std::string("free_spins"), s.FreeSpins);
    f(std::string("staked"), s.Staked);
    f(std::string("returned"), s.Returned);
    f(std::string("store_change"), s.StoreChange);
    f(std::string("end_total_in"), s.EndTotalIn);
    f(std::string("end_total_out"), s.EndTotalOut);
    f(std::string("end_store"), s.EndStore);
    f(std::string("hits"), s.Hits);
    f(std::string("returned_sq"), s.ReturnedSq);
    f(std::string("largest_win"), s.LargestWin);
    f(std::string("largest_win_stake"), s.LargestWinStake);
    for (int i = 0; i < kWinBands; ++i) f(idx("win_bands", i), s.WinBands[i]);
    f(std::string("from_lines"), s.FromLines);
    f(std::string("from_free_games"), s.FromFreeGames);
    f(std::string("from_bonus"), s.FromBonus);
    f(std::string("from_double_up"), s.FromDoubleUp);
    f(std::string("from_super_win_bank"), s.FromSuperWinBank);
    f(std::string("from_super_win_prize"), s.FromSuperWinPrize);
    f(std::string("unattributed"), s.Unattributed);
    for (int sym = 0; sym < 9; ++sym)
        for (int n = 0; n < 3; ++n) tally(idx("line_wins", sym) + "." + std::to_string(n + 3), s.LineWins[sym][n]);
    for (int n = 0; n < 3; ++n) f(idx("free_awards", n + 3), s.FreeAwards[n]);
    for (int n = 0; n < 3; ++n) f(idx("bonus_entries", n + 3), s.BonusEntries[n]);
    tally("bonus_games", s.BonusGames);
    tally("free_series", s.FreeSeries);
    tally("super_wins_bank", s.SuperWinBank);
    tally("super_wins_prize", s.SuperWinPrize);
    f(std::string("double_won"), s.DoubleWon);
    f(std::string("double_tied"), s.DoubleTied);
    f(std::string("double_lost"), s.DoubleLost);
    f(std::string("prizes_drawn"), s.PrizesDrawn);
    f(std::string("prizes_cancelled"), s.PrizesCancelled);
    f(std::string("bonus_decided"), s.BonusDecided);
    f(std::string("free_decided"), s.FreeDecided);
    for (int k = 0; k < 21; ++k)
        for (int p = 0; p < 2; ++p) f(idx("feature_cases", k) + "." + std::to_string(p), s.FeatureCases[k][p]);
    moments("batches", s.Batches);
    moments("batches_stored", s.BatchesStored);
    for (int i = 0; i < kCheckpoints; ++i) {
        const std::string n = idx("checkpoints", i);
        f(n + ".games", s.Checkpoints[i].Games);
        f(n + ".staked", s.Checkpoints[i].Staked);
        f(n + ".returned", s.Checkpoints[i].Returned);
        f(n + ".stored", s.Checkpoints[i].Stored);
    }
}

// Decimal text of a wide integer and back (false on anything else).
std::string WideText(Wide v);
bool ParseWide(const std::string& text, Wide& out);

}  // namespace korvath::sim
