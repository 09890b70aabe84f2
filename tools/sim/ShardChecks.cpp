#include "tools/sim/ShardChecks.h"

#include <cmath>
#include <string>

#include "math/ReelsMath.h"

namespace korvath::sim {

namespace {

std::string Text(Wide v) { return WideText(v); }

// n * sq >= sum * sum: a sum of squares of n integers is at least the square
// of their sum over n; and at least the sum's magnitude.
bool SquaresFit(uint64_t n, Wide sum, Wide sq) {
    if (sq < 0) return false;
    const Wide magnitude = sum < 0 ? -sum : sum;
    if (magnitude > sq) return false;
    if (n == 0) return sum == 0 && sq == 0;
    const long double lhs = static_cast<long double>(n) * static_cast<long double>(sq);
    const long double rhs = static_cast<long double>(magnitude) * static_cast<long double>(magnitude);
    return lhs >= rhs * (1 - 1e-15L);
}

bool TallyFits(const Tally& t) {
    if (t.Count == 0) return t.Sum == 0 && t.Max == 0;
    return t.Max >= 0 && Wide{t.Sum} <= Wide{t.Max} * Wide(t.Count);
}

}  // namespace

std::string ShardFiguresFault(const ParSheet& s, const SimOptions& o) {
    // What the shard's machines play: each its games, in batches.
    int first = 0, last = 0;
    ShardLanes(o, first, last);
    uint64_t games = 0, batches = 0;
    uint64_t checkpointGames[kCheckpoints] = {};
    for (int lane = first; lane < last; ++lane) {
        const uint64_t g = LaneGames(o, lane);
        games += g;
        batches += g / o.BatchGames + (g % o.BatchGames ? 1 : 0);
        for (int i = 0; i < kCheckpoints; ++i)
            if (g >= CheckpointGames(i)) checkpointGames[i] += CheckpointGames(i);
    }
    if (s.PaidGames != games) return "paid_games is " + Text(s.PaidGames) + ", its machines play " + Text(games);

    // The counts of spins and games.
    if (s.Spins != s.PaidGames + s.FreeSpins)
        return "spins is " + Text(s.Spins) + ", not paid_games + free_spins = " + Text(Wide(s.PaidGames) + s.FreeSpins);
    if (s.Ticks < s.Spins) return "ticks " + Text(s.Ticks) + " are fewer than the spins " + Text(s.Spins);
    Wide bands = 0;
    for (uint64_t b : s.WinBands) bands += b;
    if (bands != Wide(s.PaidGames))
        return "the win bands hold " + Text(bands) + " games, not the " + Text(s.PaidGames) + " paid games";
    if (s.Hits > s.PaidGames || s.WinBands[0] != s.PaidGames - s.Hits)
        return "hits " + Text(s.Hits) + " and the games that won nothing " + Text(s.WinBands[0]) +
               " do not add up to the paid games " + Text(s.PaidGames);

    // Every paid game stakes something.
    if (s.Staked < 0 || Wide{s.Staked} < Wide(s.PaidGames) || (s.PaidGames == 0 && s.Staked != 0))
        return "staked " + Text(s.Staked) + " is not a stake for each of " + Text(s.PaidGames) + " paid games";

    // The batches hold every game's money.
    if (s.Batches.N != batches || s.BatchesStored.N != batches)
        return "the batches are " + Text(s.Batches.N) + " and " + Text(s.BatchesStored.N) + ", its machines play " +
               Text(batches);
    if (s.Batches.X != s.Staked || s.BatchesStored.X != s.Staked || s.Batches.XX != s.BatchesStored.XX)
        return "the batches' stakes " + Text(s.Batches.X) + " and " + Text(s.BatchesStored.X) + " are not staked " +
               Text(s.Staked);
    if (s.Batches.Y != s.Returned || s.BatchesStored.Y != Wide{s.Returned} + s.StoreChange)
        return "the batches' returns " + Text(s.Batches.Y) + " and " + Text(s.BatchesStored.Y) + " are not returned " +
               Text(s.Returned) + " and that with store_change " + Text(Wide{s.Returned} + s.StoreChange);
    for (const BatchMoments* b : {&s.Batches, &s.BatchesStored}) {
        const long double xy = static_cast<long double>(b->XY);
        if (!SquaresFit(b->N, b->X, b->XX) || !SquaresFit(b->N, b->Y, b->YY) ||
            xy * xy > static_cast<long double>(b->XX) * static_cast<long double>(b->YY) * (1 + 1e-15L))
            return std::string("the sums of squares of the ") + (b == &s.Batches ? "batches" : "batches_stored") +
                   " do not fit their sums";
    }

    // Where the money came from adds up to the money returned.
    const Wide sources = Wide{s.FromLines} + s.FromFreeGames + s.FromBonus + s.FromDoubleUp + s.FromSuperWinBank +
                         s.FromSuperWinPrize + s.Unattributed;
    if (sources != s.Returned)
        return "the returns by source add up to " + Text(sources) + ", not returned " + Text(s.Returned);
    if (o.Player.Double == DoubleRule::Never &&
        (s.DoubleWon || s.DoubleTied || s.DoubleLost || s.FromDoubleUp))
        return "a player who never doubles has double-up figures";

    // The games' returns: their squares, the largest win, the bands.
    if (!SquaresFit(s.PaidGames, s.Returned, s.ReturnedSq))
        return "returned_sq " + Text(s.ReturnedSq) + " is not a sum of squares of " + Text(s.PaidGames) +
               " games that return " + Text(s.Returned);
    if (s.LargestWin < 0 || (s.Hits == 0) != (s.LargestWin == 0) || s.LargestWinStake < 1 ||
        (s.Hits ? s.LargestWinStake > s.Staked : s.LargestWinStake != 1) ||
        Wide{s.LargestWin} * s.LargestWin > s.ReturnedSq)
        return "the largest win " + Text(s.LargestWin) + " on a stake of " + Text(s.LargestWinStake) +
               " is no win of these games";
    int top = 0;
    for (int b = 0; b < kWinBands; ++b)
        if (s.WinBands[b]) top = b;
    if (top != WinBand(s.LargestWin, s.LargestWinStake))
        return "the largest win " + Text(s.LargestWin) + " is not in the highest win band, \"" +
               std::string(WinBandName(top)) + "\"";
    // No game returns more for its stake than the largest win did for its own.
    if (Wide{s.Returned} * s.LargestWinStake > Wide{s.LargestWin} * s.Staked)
        return "returned " + Text(s.Returned) + " is more than " + Text(s.Staked) + " staked can return when the " +
               "largest win is " + Text(s.LargestWin) + " on " + Text(s.LargestWinStake);

    // The convergence checkpoints hold the games of the machines that got there.
    for (int i = 0; i < kCheckpoints; ++i) {
        const Checkpoint& c = s.Checkpoints[i];
        if (c.Games != checkpointGames[i] || c.Staked < 0 || Wide{c.Staked} < Wide(c.Games) || c.Staked > s.Staked)
            return "checkpoint " + std::to_string(i) + " holds " + Text(c.Games) + " games staking " +
                   Text(c.Staked) + ", its machines " + Text(checkpointGames[i]) + " games";
    }

    // The tallies; a line pays its pay table entry times a bet of 1 to 20.
    for (int sym = 0; sym < 9; ++sym)
        for (int n = 0; n < 3; ++n) {
            const Tally& t = s.LineWins[sym][n];
            const int64_t pay = PayTable[sym * 3 + n];
            if (!TallyFits(t) || t.Max > 20 * pay || Wide{t.Sum} < Wide{pay} * Wide(t.Count) ||
                (pay > 0 && t.Max % pay != 0))
                return "the line wins of symbol " + std::to_string(sym) + " x" + std::to_string(n + 3) + " (" +
                       Text(t.Count) + ", the sum " + Text(t.Sum) + ", the largest " + Text(t.Max) +
                       ") are no pays of " + Text(pay) + " a credit bet";
        }
    const std::pair<const char*, const Tally*> tallies[] = {{"bonus_games", &s.BonusGames},
                                                            {"free_series", &s.FreeSeries},
                                                            {"super_wins_bank", &s.SuperWinBank},
                                                            {"super_wins_prize", &s.SuperWinPrize}};
    for (const auto& [name, t] : tallies)
        if (!TallyFits(*t))
            return std::string(name) + ": a count of " + Text(t->Count) + " with the sum " + Text(t->Sum) +
                   " and the largest " + Text(t->Max) + " do not fit";

    // Counts of things that happen at a spin start, at most once each.
    Wide cases = 0, awards = 0, entries = 0;
    for (const auto& k : s.FeatureCases) cases += Wide(k[0]) + k[1];
    for (int n = 0; n < 3; ++n) {
        awards += s.FreeAwards[n];
        entries += s.BonusEntries[n];
    }
    if (cases != Wide(s.Spins))
        return "the feature cases count " + Text(cases) + " spin starts, not the " + Text(s.Spins) + " spins";
    if (s.PrizesCancelled > s.PrizesDrawn || s.PrizesDrawn > s.Spins || s.BonusDecided > s.Spins ||
        s.FreeDecided > s.Spins || Wide(s.SuperWinBank.Count) + s.SuperWinPrize.Count > Wide(s.Spins) ||
        awards > Wide(s.Spins) || entries > Wide(s.Spins))
        return "more prizes, features or super wins than the " + Text(s.Spins) + " spins";
    return {};
}

}  // namespace korvath::sim
