// Shard files: the figures of one part of a run, written as JSON by
// `korvath-sim --shard K/N` and merged by `korvath-sim merge` into the
// whole run's par sheet.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/sim/ParSheet.h"
#include "tools/sim/Simulation.h"

namespace korvath::sim {

// 2: with the checksum of the figures; 1, without, is refused.
constexpr int kShardFormat = 2;
// A shard file is about 9 kB; merge reads none larger than this.
constexpr size_t kShardSizeCap = size_t{1} << 20;

// What a shard was played with besides its options.
struct ShardOrigin {
    std::string Program;     // program name and version
    std::string CombSha256;  // SHA-256 of the combination table
};

struct ShardFile {
    std::string Name;  // where it was read from, for messages
    SimOptions Options;
    ShardOrigin Origin;
    ParSheet Sheet;
};

// A shard file or set of shard files that cannot be used; the message says
// which file and what to do.
struct ShardError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string FormatShard(const ParSheet& sheet, const SimOptions& options, const ShardOrigin& origin);
ShardFile ParseShard(const std::string& text, const std::string& name);

// Checks that the files are the shards 1..N of one run, each once, and
// merges them; the options are the run's (Shards = 1).
ShardFile MergeShards(const std::vector<ShardFile>& shards);

}  // namespace korvath::sim
