// What the figures of a shard must satisfy. Every rule below holds for every
// sheet the simulator makes, by the way it books the games; a sheet that
// breaks one was altered or damaged after it was written.
#pragma once

#include <string>

#include "tools/sim/ParSheet.h"
#include "tools/sim/Simulation.h"

namespace korvath::sim {

// Empty when the figures of `sheet`, a shard of `options`, agree with each
// other and with the games its machines play; otherwise what disagrees, in
// words ("the win bands hold 299 games, the shard 300 paid games").
std::string ShardFiguresFault(const ParSheet& sheet, const SimOptions& options);

}  // namespace korvath::sim
