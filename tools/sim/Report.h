// The par sheet as a table for people, as JSON for programs and as an HTML
// page with charts.
#pragma once

#include <string>
#include <vector>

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

// Standard deviation of the win of a paid game, in total bets.
double WinSdBets(const ParSheet& s);
// 1.645 x WinSdBets: the volatility index at 90 %.
double VolatilityIndex(const ParSheet& s);

// One share of the return: money of a source over the money staked.
struct Contribution {
    const char* Name;
    double Share;
};
// The sources of TotalOut; they add up to ReturnToPlayer(s, false) (an
// "unattributed" row appears only when something was paid that the observer
// could not place). `withStore` adds the prize bank's change as the last row.
std::vector<Contribution> Contributions(const ParSheet& s, bool withStore);

std::string FormatTable(const ParSheet& s, const SimOptions& options);
std::string FormatJson(const ParSheet& s, const SimOptions& options);
// One self-contained page: tables and SVG charts, nothing fetched.
std::string FormatHtml(const ParSheet& s, const SimOptions& options);

}  // namespace korvath::sim
