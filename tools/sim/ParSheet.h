// The figures of a simulation run, collected per machine and merged.
#pragma once

#include <cstdint>
#include <vector>

namespace korvath::sim {

// Money (tenths) of one batch of consecutive paid games of one machine; the
// confidence intervals of the return are batch means over these.
struct Batch {
    int64_t Staked = 0;
    int64_t Returned = 0;        // TotalOut growth
    int64_t ReturnedStored = 0;  // TotalOut + Store growth
};

struct Tally {
    uint64_t Count = 0;
    double Sum = 0;  // credits unless said otherwise
    double Max = 0;
    void Add(double v) {
        ++Count;
        Sum += v;
        if (v > Max) Max = v;
    }
    void Merge(const Tally& o) {
        Count += o.Count;
        Sum += o.Sum;
        if (o.Max > Max) Max = o.Max;
    }
    double Mean() const { return Count ? Sum / Count : 0; }
};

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

    // Win of each paid game, in total bets.
    uint64_t Hits = 0;
    double WinBets = 0, WinBetsSq = 0;
    double LargestWinCredits = 0, LargestWinBets = 0;

    // Line wins by symbol 0..8 and run length 3..5, credits.
    Tally LineWins[9][3];

    Tally BonusGames;     // pay of each bonus game
    Tally FreeSeries;     // total of each free-games series
    Tally SuperWinBank;   // super wins paid out of the prize bank
    Tally SuperWinPrize;  // super wins that take the spin's prize
    uint64_t DoubleWon = 0, DoubleTied = 0, DoubleLost = 0;

    uint64_t PrizesDrawn = 0;      // spin starts whose draw gave a prize
    uint64_t PrizesCancelled = 0;  // ... that payout control then cancelled

    // Feature decisions at the spin start against their probability under
    // the machine's rules for the prize that spin was allowed.
    uint64_t BonusDecided = 0, FreeDecided = 0;
    double BonusExpected = 0, BonusExpectedVar = 0;
    double FreeExpected = 0, FreeExpectedVar = 0;

    std::vector<Batch> Batches;
    double Seconds = 0;

    void Merge(const ParSheet& o);
};

}  // namespace korvath::sim
