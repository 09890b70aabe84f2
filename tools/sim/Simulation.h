// Runs machines on every core, each driven by the simulated player, and
// merges their figures.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/CombTableData.h"
#include "core/Machine.h"
#include "tools/sim/ParSheet.h"
#include "tools/sim/Policy.h"

namespace korvath::sim {

struct SimOptions {
    uint64_t Games = 1000000;  // paid games in all
    int Threads = 0;           // 0: every core
    // Machines the games are shared out to. The figures depend on the seed,
    // the games and the lanes only, not on the threads. 0: one machine per
    // 50,000 games, at least 1 and at most 256.
    int Lanes = 0;
    uint32_t Seed = 1;  // lane i seeds its generator with Seed + i
    uint64_t BatchGames = 10000;
    PolicyOptions Player;
    // Part Shard (0-based) of Shards: the machines of the run are split into
    // Shards runs of consecutive machines; this run plays one of them.
    int Shard = 0;
    int Shards = 1;
    // Called now and then from the calling thread with the paid games done.
    std::function<void(uint64_t done, uint64_t total)> Progress;
    // Every tick in full, as the cabinet plays them; otherwise the ticks on
    // which nothing happens are jumped over and the counts and animations
    // the clocks drive applied in closed form (the same games, the same
    // figures, a fraction of the time).
    bool Exact = false;
    // Called by PlayLane with the machine before each tick it starts idle
    // with no free games left (the games before are settled), and once at
    // the end: the moments where both ways of playing must agree.
    std::function<void(const Machine&)> Settled;
};

int LaneCount(const SimOptions& options);
// The machines [first, last) that the options' shard plays.
void ShardLanes(const SimOptions& options, int& first, int& last);
// Paid games that machine `lane` plays.
uint64_t LaneGames(const SimOptions& options, int lane);

// The machines share `table` (the combination table, read-only).
ParSheet Simulate(const SimOptions& options, std::shared_ptr<const CombTableData> table);

// One machine playing `games` paid games from start-up.
ParSheet PlayLane(uint64_t games, uint32_t seed, const SimOptions& options,
                  std::shared_ptr<const CombTableData> table, std::function<void(uint64_t)> gamesDone = {});

}  // namespace korvath::sim
