#include "tools/sim/Simulation.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

#include "audit/TickEvents.h"
#include "core/StateRoutines.h"
#include "core/WorkerPool.h"
#include "machine/Form.h"
#include "math/ReelsMath.h"
#include "platform/HeadlessPlatform.h"
#include "reels/vReels.h"
#include "tools/sim/FastForward.h"
#include "tools/sim/TableShortcuts.h"

namespace korvath::sim {

namespace {

// Follows one machine from tick to tick and books what it sees.
class Observer {
public:
    Observer(ParSheet& sheet, uint64_t batchGames) : s_(sheet), batchGames_(batchGames) {}

    // After each tick: what it did to m. `spinOpen`: a spin and what
    // follows from it is in progress, before the tick and after it.
    void AfterTick(const TickEvents& events, const Machine& m, bool& spinOpen) {
        using K = TickEventKind;
        for (const TickEvent& e : events) {
            switch (e.Kind) {
                case K::PaidSpinStarted:
                case K::FreeSpinStarted:
                    spinOpen = true;
                    SpinStarted(m, e.Kind == K::FreeSpinStarted);
                    break;
                case K::SpinOver: spinOpen = false; break;
                // The reels' win is on the meter now, made of the lines won.
                case K::LineWon: BookLine(e); break;
                case K::DoubleUpWon: ++s_.DoubleWon; break;
                case K::DoubleUpDrawn: ++s_.DoubleTied; break;
                case K::DoubleUpLost: ++s_.DoubleLost; break;
                case K::DoubleUpEntered: doubleWinStart_ = e.Amount; break;
                case K::DoubleUpLeft: game_.Double += int64_t{e.Amount} - doubleWinStart_; break;
                case K::BonusScatterShown:
                    if (e.Count >= 3 && e.Count <= 5) ++s_.BonusEntries[e.Count - 3];
                    break;
                case K::BonusEntered: bonusWinStart_ = m.Win; break;
                case K::BonusEnded: {
                    const int64_t won = int64_t{m.Win} - bonusWinStart_;
                    s_.BonusGames.Add(won);
                    (spinFree_ || inSeries_ ? game_.Free : game_.Bonus) += won;
                    break;
                }
                case K::FreeScatterShown:
                    if (e.Count >= 3 && e.Count <= 5) ++s_.FreeAwards[e.Count - 3];
                    if (m.FreeGames == 0) inSeries_ = true;
                    break;
                case K::StateEntered:
                    if (inSeries_ && e.Index == gsFreeGamesEnd) {
                        // The series' total is still in FreeGamesWin: the end
                        // state takes it back out of the credit on its first
                        // tick, the next one.
                        s_.FreeSeries.Add(m.FreeGamesWin);
                        inSeries_ = false;
                    }
                    break;
                case K::GameEnded:
                    if (inSeries_) {  // a series that won nothing
                        s_.FreeSeries.Add(0);
                        inSeries_ = false;
                    }
                    break;
                default: break;
            }
        }
    }

    // Books the last paid game once the machine has settled it.
    void Finish(const Machine& m) {
        CloseGame(m);
        if (batch_.Staked > 0) AddBatch();
        s_.EndTotalIn += m.TotalIn;
        s_.EndTotalOut += m.TotalOut;
        s_.EndStore += m.Store;
    }

private:
    // What one paid game won, credits, by where it came from.
    struct GameWins {
        int64_t Lines = 0, Free = 0, Bonus = 0, Double = 0, SuperBank = 0, SuperPrize = 0;
    };

    void SpinStarted(const Machine& m, bool free) {
        ++s_.Spins;
        spinFree_ = free;
        if (spinFree_) {
            ++s_.FreeSpins;
        } else {
            CloseGame(m);
            open_ = true;
            outStart_ = m.TotalOut;
            storedStart_ = int64_t{m.TotalOut} + m.Store;
            stake_ = int64_t{m.LastBet} * m.Denominations[m.DenominationIndex];
            s_.Staked += stake_;
            batch_.Staked += stake_;
            ++s_.PaidGames;
        }
        if (m.DrawnPrize > 0) {
            ++s_.PrizesDrawn;
            if (m.DrawnPrizeResult == 0) ++s_.PrizesCancelled;
        }
        if (m.GameState == gsSuperWin) {
            if (m.AvailablePrize == 0) {
                s_.SuperWinBank.Add(m.SuperWin);
                game_.SuperBank += m.SuperWin;
            } else {
                s_.SuperWinPrize.Add(m.SuperWin);
                game_.SuperPrize += m.SuperWin;
            }
        }
        CountFeatureCase(m, spinFree_);
    }

    // The spin start's feature rules depend on the prize's multiple of the
    // bet and on whether free games could be chosen for it.
    void CountFeatureCase(const Machine& m, bool free) {
        const int64_t bet = m.LastBet;
        const int64_t prize = m.DrawnPrizeResult;
        const int mult = std::clamp<int32_t>(m.AvailableMult, 0, 20);
        const int b = FreeGamesAward(prize, bet);
        const int64_t denom = m.Denominations[m.DenominationIndex];
        const int64_t creditBefore = m.Credit + (free ? 0 : bet * denom);
        const bool freePossible = b > 0 && creditBefore > bet * denom;
        ++s_.FeatureCases[mult][freePossible ? 1 : 0];
        if (m.BonusScatters >= 3) ++s_.BonusDecided;
        if (m.FreeScatters >= 3) ++s_.FreeDecided;
    }

    void BookLine(const TickEvent& line) {
        s_.LineWins[line.Symbol][line.Count - 3].Add(line.Amount);
        (spinFree_ ? game_.Free : game_.Lines) += line.Amount;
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
        if (out > 0) ++s_.Hits;
        s_.ReturnedSq += Wide{out} * out;
        if (Wide{out} * s_.LargestWinStake > Wide{s_.LargestWin} * stake_) {
            s_.LargestWin = out;
            s_.LargestWinStake = stake_;
        }
        ++s_.WinBands[WinBand(out, stake_)];

        const int64_t denom = m.Denominations[m.DenominationIndex];
        s_.FromLines += game_.Lines * denom;
        s_.FromFreeGames += game_.Free * denom;
        s_.FromBonus += game_.Bonus * denom;
        s_.FromDoubleUp += game_.Double * denom;
        s_.FromSuperWinBank += game_.SuperBank * denom;
        s_.FromSuperWinPrize += game_.SuperPrize * denom;
        s_.Unattributed +=
            out - denom * (game_.Lines + game_.Free + game_.Bonus + game_.Double + game_.SuperBank + game_.SuperPrize);
        game_ = {};

        ++gamesClosed_;
        staked_ += stake_;
        returned_ += out;
        storedSum_ += stored;
        if (gamesClosed_ == nextCheckpointGames_ && nextCheckpoint_ < kCheckpoints) {
            Checkpoint& c = s_.Checkpoints[nextCheckpoint_++];
            nextCheckpointGames_ = nextCheckpoint_ < kCheckpoints ? CheckpointGames(nextCheckpoint_) : 0;
            c.Games += gamesClosed_;
            c.Staked += staked_;
            c.Returned += returned_;
            c.Stored += storedSum_;
        }
        if (++gamesInBatch_ == batchGames_) AddBatch();
    }

    void AddBatch() {
        s_.Batches.Add(batch_.Staked, batch_.Returned);
        s_.BatchesStored.Add(batch_.Staked, batch_.ReturnedStored);
        batch_ = {};
        gamesInBatch_ = 0;
    }

    struct Batch {
        int64_t Staked = 0, Returned = 0, ReturnedStored = 0;
    };

    ParSheet& s_;
    uint64_t batchGames_;
    Batch batch_;
    uint64_t gamesInBatch_ = 0;
    uint64_t gamesClosed_ = 0;
    int64_t staked_ = 0, returned_ = 0, storedSum_ = 0;
    int nextCheckpoint_ = 0;
    uint64_t nextCheckpointGames_ = CheckpointGames(0);  // 0 past the last
    bool open_ = false;
    bool spinFree_ = false;
    int64_t outStart_ = 0, storedStart_ = 0, stake_ = 0;
    int32_t bonusWinStart_ = 0, doubleWinStart_ = 0;
    bool inSeries_ = false;
    GameWins game_;
};

}  // namespace

int LaneCount(const SimOptions& options) {
    if (options.Lanes > 0) return options.Lanes;
    return static_cast<int>(std::clamp<uint64_t>(options.Games / 50000, 1, 256));
}

void ShardLanes(const SimOptions& options, int& first, int& last) {
    const int64_t lanes = LaneCount(options);
    const int64_t shards = std::max(options.Shards, 1);
    first = static_cast<int>(lanes * options.Shard / shards);
    last = static_cast<int>(lanes * (options.Shard + 1) / shards);
}

uint64_t LaneGames(const SimOptions& options, int lane) {
    const uint64_t lanes = static_cast<uint64_t>(LaneCount(options));
    return options.Games / lanes + (uint64_t(lane) < options.Games % lanes ? 1 : 0);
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
    std::unique_ptr<const LaneShortcuts> shortcuts;
    if (!options.Exact) {
        shortcuts = std::make_unique<const LaneShortcuts>(TableShortcuts::Get());
        m.Shortcuts = shortcuts.get();
    }

    ParSheet sheet;
    Observer observer(sheet, options.BatchGames);
    Policy policy(options.Player);
    uint64_t reported = 0;
    bool spinOpen = false;  // a spin and what follows from it is in progress
    const bool fast = !options.Exact, settledCalls = bool(options.Settled), doneCalls = bool(gamesDone);
    for (;;) {
        const bool settled = m.GameState == gsIdle && m.StateTicks > 0 && m.FreeGames == 0;
        if (settled && sheet.PaidGames >= games) break;
        if (settledCalls && m.GameState == gsIdle && m.FreeGames == 0) options.Settled(m);
        // While the player presses nothing (SilentTicks), the ticks known
        // in closed form go at once; the one after them is played in full.
        // They never start idle (the idle state is always played), so what
        // is checked above still holds after them.
        if (fast) {
            if (const uint32_t silent = policy.SilentTicks(m)) sheet.Ticks += FastForward(m, silent);
        }
        Key key = policy.Next(m);
        if (sheet.PaidGames >= games && m.GameState == gsIdle && m.FreeGames == 0) key = {};
        if (key.Code != 0) FormKeyDown(m, key.Code, key.Shift);
        const TickBefore before = TickBefore::Of(m);
        TickLogic(m);  // a machine that draws nothing needs no frame
        ++sheet.Ticks;
        // The observer books what a change of state brings and the end of a
        // spin on an idle tick; a tick that only credits a bill or moves the
        // credit is not read.
        // The games are counted (and reported) only where the observer reads.
        if (before.GameState != m.GameState || (spinOpen && m.GameState == gsIdle)) {
            if (const TickEvents events = ReadTickChanges(before, m, spinOpen); events.size() > 0)
                observer.AfterTick(events, m, spinOpen);
            if (doneCalls && sheet.PaidGames - reported >= 256) {
                gamesDone(sheet.PaidGames - reported);
                reported = sheet.PaidGames;
            }
        }
    }
    observer.Finish(m);
    if (options.Settled) options.Settled(m);
    if (gamesDone) gamesDone(sheet.PaidGames - reported);
    return sheet;
}

ParSheet Simulate(const SimOptions& options, std::shared_ptr<const CombTableData> table) {
    const auto start = std::chrono::steady_clock::now();
    int firstLane = 0, lastLane = 0;
    ShardLanes(options, firstLane, lastLane);
    const int lanes = lastLane - firstLane;
    uint64_t games = 0;
    for (int lane = firstLane; lane < lastLane; ++lane) games += LaneGames(options, lane);
    std::vector<ParSheet> sheets(lanes);
    std::atomic<uint64_t> done{0};
    WorkerOptions progress;  // its last call comes after the last game
    if (options.Progress)
        progress.Monitor = [&] {
            options.Progress(done.load(), games);
            return true;
        };
    RunWorkers(static_cast<size_t>(lanes), WorkerThreads(options.Threads), [&](size_t i, unsigned) {
        const int lane = firstLane + static_cast<int>(i);
        sheets[i] = PlayLane(LaneGames(options, lane), options.Seed + static_cast<uint32_t>(lane), options, table,
                             [&](uint64_t n) { done.fetch_add(n, std::memory_order_relaxed); });
    }, progress);

    ParSheet total;
    for (const ParSheet& s : sheets) total.Merge(s);
    total.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return total;
}

}  // namespace korvath::sim
