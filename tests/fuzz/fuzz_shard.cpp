// korvath-sim merge's reader of shard files (ParseShard): any input is read
// or refused with a ShardError, never a crash; a shard it accepts is written
// again to the same text and read back to the same figures.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/sim/Shard.h"

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    korvath::sim::ShardFile f;
    try {
        f = korvath::sim::ParseShard(text, "input");
    } catch (const korvath::sim::ShardError&) {
        return 0;
    }
    const std::string again = korvath::sim::FormatShard(f.Sheet, f.Options, f.Origin);
    const korvath::sim::ShardFile g = korvath::sim::ParseShard(again, "again");
    Require(korvath::sim::FormatShard(g.Sheet, g.Options, g.Origin) == again);
    return 0;
}
