#include "tools/sim/ParSheet.h"

#include <algorithm>

namespace korvath::sim {

void ParSheet::Merge(const ParSheet& o) {
    Ticks += o.Ticks;
    PaidGames += o.PaidGames;
    Spins += o.Spins;
    FreeSpins += o.FreeSpins;
    Staked += o.Staked;
    Returned += o.Returned;
    StoreChange += o.StoreChange;
    EndTotalIn += o.EndTotalIn;
    EndTotalOut += o.EndTotalOut;
    EndStore += o.EndStore;
    Hits += o.Hits;
    WinBets += o.WinBets;
    WinBetsSq += o.WinBetsSq;
    LargestWinCredits = std::max(LargestWinCredits, o.LargestWinCredits);
    LargestWinBets = std::max(LargestWinBets, o.LargestWinBets);
    for (int s = 0; s < 9; ++s)
        for (int n = 0; n < 3; ++n) LineWins[s][n].Merge(o.LineWins[s][n]);
    BonusGames.Merge(o.BonusGames);
    FreeSeries.Merge(o.FreeSeries);
    SuperWinBank.Merge(o.SuperWinBank);
    SuperWinPrize.Merge(o.SuperWinPrize);
    DoubleWon += o.DoubleWon;
    DoubleTied += o.DoubleTied;
    DoubleLost += o.DoubleLost;
    PrizesDrawn += o.PrizesDrawn;
    PrizesCancelled += o.PrizesCancelled;
    BonusDecided += o.BonusDecided;
    FreeDecided += o.FreeDecided;
    BonusExpected += o.BonusExpected;
    BonusExpectedVar += o.BonusExpectedVar;
    FreeExpected += o.FreeExpected;
    FreeExpectedVar += o.FreeExpectedVar;
    Batches.insert(Batches.end(), o.Batches.begin(), o.Batches.end());
    Seconds = std::max(Seconds, o.Seconds);
}

}  // namespace korvath::sim
