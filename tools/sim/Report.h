// The par sheet as a table for people and as JSON for programs.
#pragma once

#include <string>

#include "tools/sim/ParSheet.h"
#include "tools/sim/Simulation.h"

namespace korvath::sim {

struct Interval {
    double Value = 0;
    double Low = 0;
    double High = 0;
    bool Known = false;  // false when too few batches for an interval
};

// Return over the run as Returned / Staked (stored: with the Store growth),
// with a 95 % interval from batch means.
Interval ReturnToPlayer(const ParSheet& s, bool stored);
// Observed decisions against the rules' expectation: (observed - expected) / sd.
double FeatureZ(uint64_t observed, double expected, double variance);

std::string FormatTable(const ParSheet& s, const SimOptions& options);
std::string FormatJson(const ParSheet& s, const SimOptions& options);

}  // namespace korvath::sim
