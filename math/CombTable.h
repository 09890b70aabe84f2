// Building, checking, loading and writing the combination table (comb.tab).
//
// The table is built from all seeds 0 .. 414,748,364: for each line count the
// first 1022 different pays in the order they first occur, sorted by pay,
// each with its lowest (at most 126) seeds. The fast builder spreads the seeds
// over all cores and merges the ranges so that the result is byte for byte
// the one of a plain sequential pass.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "core/CombTableData.h"
#include "math/FastScreen.h"
#include "math/ReelsMath.h"

namespace korvath {

// Builds the table from seeds 0 .. seedLimit-1 (the full table by default)
// on `threads` worker threads (0: one per core), keeping at most maxValues
// (1..1022) different pays per group; the smaller limits are for tests and
// measurements. progress is called from the calling thread only, now and
// then, with 0..1; returning false cancels the build with BuildCancelled.
// kernel: the screen kernel (BestKernel() by default; one that runs).
std::shared_ptr<CombTableData> BuildCombTableData(const BuildProgressFn& progress = {},
                                                  uint32_t seedLimit = kCombSeedCount,
                                                  unsigned threads = 0, int maxValues = kCombMaxValues,
                                                  ScreenKernel kernel = BestKernel());

// The straightforward build, one machine, one seed and one group at a time,
// with GenerateScreen, ScreenWin and a linear search of the records. Slow; it
// is the yardstick the fast builder is tested and measured against.
std::shared_ptr<CombTableData> BuildCombTableReference(uint32_t seedLimit, int maxValues = kCombMaxValues);

// Builds the full table into m.CombTable; leaves m.Lines at 9 and RandSeed
// as it was.
void BuildCombTable(Machine& m, const BuildProgressFn& progress = {});

// Checks a table before use; returns an empty string when it is sound,
// otherwise a sentence naming the group, the record and the fault (the
// first in the table's order). The stored seeds' screens are worked out on
// `threads` threads (0: every usable core, at most 8).
std::string CheckCombTable(const CombTableData& table, unsigned threads = 0);

// Reads exactly kCombFileSize bytes from path (read-only) and checks them
// with ParseCombTable. Throws IoError with a text that begins with the path.
std::shared_ptr<CombTableData> LoadCombTable(const std::string& path);

// Takes the image of a table from memory (its first kCombFileSize bytes;
// any bytes beyond are ignored, as in the file) and checks it. Throws IoError with a text that begins with `name` (the file
// the bytes came from).
std::shared_ptr<CombTableData> ParseCombTable(std::span<const uint8_t> bytes, const std::string& name);

// Writes the table to a temporary file next to path, flushes it to disk and
// renames it over path, so that path is never left half written. Throws
// IoError with a text that begins with the path.
void WriteCombTable(const std::string& path, const CombTableData& table);

// Pays of the screen of seed (no special symbols) for 1, 3, 5, 7 and 9 lines.
void SeedPays(uint32_t seed, int32_t pays[kCombGroups]);

}  // namespace korvath
