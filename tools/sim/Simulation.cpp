#include "tools/sim/Simulation.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <vector>

#include "core/MachineState.h"
#include "core/WorkerPool.h"
#include "math/ReelsMath.h"
#include "platform/HeadlessPlatform.h"
#include "reels/vReels.h"
#include "shell/Form.h"

namespace korvath::sim {

namespace {

bool InBonus(uint8_t state) { return state >= gsBonusIntro && state <= gsBonusMultLose; }

// Follows one machine from tick to tick and books what it sees.
class Observer {
public:
    Observer(ParSheet& sheet, uint64_t batchGames) : s_(sheet), batchGames_(batchGames) {}

    // After each tick: `before` is the state the tick's logic ran in.
    void AfterTick(uint8_t before, const Machine& m) {
        const uint8_t now = m.GameState;
        if (before == gsIdle && (now == gsSpin || now == gsSuperWin)) SpinStarted(m);
        if (before == gsSpin && now != gsSpin) ReelsStopped(m);
        if (before == gsCardReveal) {
            if (now == gsCardWin) ++s_.DoubleWon;
            if (now == gsCardDraw) ++s_.DoubleTied;
            if (now == gsCardLose) ++s_.DoubleLost;
        }
        if (!InBonus(before) && now == gsBonusIntro) bonusWinStart_ = m.Win;
        if (InBonus(before) && !InBonus(now)) s_.BonusGames.Add(m.Win - bonusWinStart_);
        if (before != gsFreeScatter && now == gsFreeScatter && m.FreeGames == 0) inSeries_ = true;
        if (inSeries_ && before != gsFreeGamesEnd && now == gsFreeGamesEnd) {
            // The series' total is still in FreeGamesWin: the end state takes
            // it back out of the credit on its first tick, the next one.
            s_.FreeSeries.Add(m.FreeGamesWin);
            inSeries_ = false;
        }
        if (inSeries_ && now == gsIdle && m.FreeGames == 0) {
            s_.FreeSeries.Add(0);
            inSeries_ = false;
        }
    }

    // Books the last paid game once the machine has settled it.
    void Finish(const Machine& m) {
        CloseGame(m);
        if (batch_.Staked > 0) s_.Batches.push_back(batch_);
        s_.EndTotalIn += m.TotalIn;
        s_.EndTotalOut += m.TotalOut;
        s_.EndStore += m.Store;
    }

private:
    void SpinStarted(const Machine& m) {
        ++s_.Spins;
        const bool free = m.FreeGames > 0;
        if (free) {
            ++s_.FreeSpins;
        } else {
            CloseGame(m);
            open_ = true;
            outStart_ = m.TotalOut;
            storedStart_ = int64_t{m.TotalOut} + m.Store;
            bet_ = m.LastBet;
            const int64_t stake = int64_t{m.LastBet} * m.Denominations[m.DenominationIndex];
            s_.Staked += stake;
            batch_.Staked += stake;
            ++s_.PaidGames;
        }
        if (m.DrawnPrize > 0) {
            ++s_.PrizesDrawn;
            if (m.DrawnPrizeResult == 0) ++s_.PrizesCancelled;
        }
        if (m.GameState == gsSuperWin) {
            if (m.AvailablePrize == 0)
                s_.SuperWinBank.Add(m.SuperWin);
            else
                s_.SuperWinPrize.Add(m.SuperWin);
        }
        ExpectFeatures(m, free);
    }

    // The spin start's feature rules, for the prize this spin was allowed.
    void ExpectFeatures(const Machine& m, bool free) {
        const int64_t bet = m.LastBet;
        const int64_t prize = m.DrawnPrizeResult;
        const double a = std::min<int32_t>(std::max<int32_t>(m.AvailableMult, 0), 20) / 20.0;
        const double add = a * (0.8 + 0.2 * 0.01) + (1 - a) * 0.01;
        const int b = FreeGamesAward(prize, bet);
        const int64_t denom = m.Denominations[m.DenominationIndex];
        const int64_t creditBefore = m.Credit + (free ? 0 : bet * denom);
        const double pFree = (b > 0 && creditBefore > bet * denom) ? 0.5 : 0.0;
        const double pBonus = add * (1 - pFree);
        s_.BonusExpected += pBonus;
        s_.BonusExpectedVar += pBonus * (1 - pBonus);
        s_.FreeExpected += pFree;
        s_.FreeExpectedVar += pFree * (1 - pFree);
        if (m.BonusScatters >= 3) ++s_.BonusDecided;
        if (m.FreeScatters >= 3) ++s_.FreeDecided;
    }

    void ReelsStopped(const Machine& m) {
        for (int j = 0; j < m.PlayedLines; ++j) {
            const LineResult first = EvaluateLine(m, static_cast<uint8_t>(j), false);
            if (first.Kind == 0) continue;
            BookLine(m, first);
            if (first.Kind == 2) BookLine(m, EvaluateLine(m, static_cast<uint8_t>(j), true));
        }
    }

    void BookLine(const Machine& m, const LineResult& r) {
        if (r.Symbol < 0 || r.Symbol > 8 || r.Count < 3 || r.Count > 5) return;
        s_.LineWins[r.Symbol][r.Count - 3].Add(double(PayTable[r.Symbol * 3 + r.Count - 3]) * m.BetPerLine);
    }

    void CloseGame(const Machine& m) {
        if (!open_) return;
        open_ = false;
        const int64_t out = int64_t{m.TotalOut} - outStart_;
        const int64_t stored = int64_t{m.TotalOut} + m.Store - storedStart_;
        s_.Returned += out;
        s_.StoreChange += stored - out;
        batch_.Returned += out;
        batch_.ReturnedStored += stored;
        const double credits = double(out) / m.Denominations[m.DenominationIndex];
        const double bets = bet_ > 0 ? credits / bet_ : 0;
        if (out > 0) ++s_.Hits;
        s_.WinBets += bets;
        s_.WinBetsSq += bets * bets;
        s_.LargestWinCredits = std::max(s_.LargestWinCredits, credits);
        s_.LargestWinBets = std::max(s_.LargestWinBets, bets);
        if (++gamesInBatch_ == batchGames_) {
            s_.Batches.push_back(batch_);
            batch_ = {};
            gamesInBatch_ = 0;
        }
    }

    ParSheet& s_;
    uint64_t batchGames_;
    Batch batch_;
    uint64_t gamesInBatch_ = 0;
    bool open_ = false;
    int64_t outStart_ = 0, storedStart_ = 0;
    int32_t bet_ = 0;
    int32_t bonusWinStart_ = 0;
    bool inSeries_ = false;
};

}  // namespace

int LaneCount(const SimOptions& options) {
    if (options.Lanes > 0) return options.Lanes;
    return static_cast<int>(std::clamp<uint64_t>(options.Games / 50000, 1, 256));
}

ParSheet PlayLane(uint64_t games, uint32_t seed, const SimOptions& options,
                  std::shared_ptr<const CombTableData> table, std::function<void(uint64_t)> gamesDone) {
    NullPlatform platform;
    Machine m;
    m.Form1 = &platform;
    m.CombTable = std::move(table);
    StartupOptions startup;
    startup.IniPath = "/dev/null";  // the defaults, whatever game.ini says
    startup.Seed = seed;
    FormCreate(m, startup);

    ParSheet sheet;
    Observer observer(sheet, options.BatchGames);
    Policy policy(options.Player);
    uint64_t reported = 0;
    for (;;) {
        const bool settled = m.GameState == gsIdle && m.StateTicks > 0 && m.FreeGames == 0;
        if (settled && sheet.PaidGames >= games) break;
        Key key = policy.Next(m);
        if (sheet.PaidGames >= games && m.GameState == gsIdle && m.FreeGames == 0) key = {};
        if (key.Code != 0) FormKeyDown(m, key.Code, key.Shift);
        const uint8_t before = m.GameState;
        DXTimer1Timer(m);
        ++sheet.Ticks;
        observer.AfterTick(before, m);
        if (gamesDone && sheet.PaidGames - reported >= 256) {
            gamesDone(sheet.PaidGames - reported);
            reported = sheet.PaidGames;
        }
    }
    observer.Finish(m);
    if (gamesDone) gamesDone(sheet.PaidGames - reported);
    return sheet;
}

ParSheet Simulate(const SimOptions& options, std::shared_ptr<const CombTableData> table) {
    const auto start = std::chrono::steady_clock::now();
    const int lanes = LaneCount(options);
    std::vector<ParSheet> sheets(lanes);
    std::atomic<uint64_t> done{0};
    WorkerOptions progress;  // its last call comes after the last game
    if (options.Progress)
        progress.Monitor = [&] {
            options.Progress(done.load(), options.Games);
            return true;
        };
    RunWorkers(static_cast<size_t>(lanes), WorkerThreads(options.Threads), [&](size_t lane, unsigned) {
        const uint64_t games = options.Games / lanes + (uint64_t(lane) < options.Games % lanes ? 1 : 0);
        sheets[lane] = PlayLane(games, options.Seed + static_cast<uint32_t>(lane), options, table,
                                [&](uint64_t n) { done.fetch_add(n, std::memory_order_relaxed); });
    }, progress);

    ParSheet total;
    for (const ParSheet& s : sheets) total.Merge(s);
    total.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return total;
}

}  // namespace korvath::sim
