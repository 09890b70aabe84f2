// What the table, the JSON and the page of the par sheet share.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "tools/sim/ParSheet.h"
#include "tools/sim/Simulation.h"

namespace korvath::sim::detail {

template <class... A>
std::string Format(const char* fmt, A... args) {
    char buf[512];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

const char* RuleName(DoubleRule r);
std::string PlayerText(const SimOptions& o);
double Per(double count, double of);
std::string OneIn(uint64_t count, uint64_t of);  // "1 in 12.34", "never"
double Stake(const ParSheet& s);                 // money per paid game
double LargestWinCredits(const ParSheet& s, const SimOptions& o);

// A pay and how often it came.
struct PayRow {
    const char* Kind;  // line, free_games, bonus, bonus_played, free_series, super_win_bank, super_win_prize
    std::string Name;
    int Symbol;  // -1 for the feature totals
    int Length;
    uint64_t Count;
    double MeanPay;  // credits; -1 where the row has no pay of its own
};
std::vector<PayRow> PayRows(const ParSheet& s);

// The return after the first Games paid games, and the band that 95 % of
// runs of that length stay within around the final return.
struct ConvergencePoint {
    uint64_t Games;
    double Rtp, RtpStored, BandLow, BandHigh;
};
std::vector<ConvergencePoint> Convergence(const ParSheet& s);

struct AfterGames {
    double Games, Rtp, Half, BatchHalf;  // BatchHalf -1: too few batches
};
std::vector<AfterGames> Spreads(const ParSheet& s);

}  // namespace korvath::sim::detail
