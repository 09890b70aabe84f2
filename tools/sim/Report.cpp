#include "tools/sim/Report.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace korvath::sim {

namespace {

const char* RuleName(DoubleRule r) {
    switch (r) {
        case DoubleRule::Never: return "never";
        case DoubleRule::Once: return "once";
        case DoubleRule::Until: return "until";
    }
    return "?";
}

std::string Format(const char* fmt, auto... args) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

double Per(double count, double of) { return of > 0 ? count / of : 0; }

double WinSd(const ParSheet& s) {
    if (s.PaidGames == 0) return 0;
    const double mean = s.WinBets / s.PaidGames;
    return std::sqrt(std::max(0.0, s.WinBetsSq / s.PaidGames - mean * mean));
}

std::string Tally1in(const Tally& t, uint64_t spins) {
    if (t.Count == 0) return "never";
    return Format("1 in %.0f spins", double(spins) / t.Count);
}

}  // namespace

Interval ReturnToPlayer(const ParSheet& s, bool stored) {
    Interval r;
    if (s.Staked <= 0) return r;
    const double back = double(s.Returned) + (stored ? double(s.StoreChange) : 0.0);
    r.Value = back / double(s.Staked);
    const size_t nb = s.Batches.size();
    if (nb < 2) return r;
    double staked = 0, ss = 0;
    for (const Batch& b : s.Batches) {
        const double out = double(stored ? b.ReturnedStored : b.Returned);
        const double d = out - r.Value * double(b.Staked);
        ss += d * d;
        staked += double(b.Staked);
    }
    const double se = std::sqrt(ss / (double(nb) * double(nb - 1))) / (staked / double(nb));
    r.Low = r.Value - 1.96 * se;
    r.High = r.Value + 1.96 * se;
    r.Known = true;
    return r;
}

double FeatureZ(uint64_t observed, double expected, double variance) {
    if (variance <= 0) return observed == uint64_t(std::llround(expected)) ? 0.0 : INFINITY;
    return (double(observed) - expected) / std::sqrt(variance);
}

std::string FormatTable(const ParSheet& s, const SimOptions& o) {
    std::string t;
    auto line = [&](const std::string& l) { t += l + "\n"; };
    const Interval rtp = ReturnToPlayer(s, false);
    const Interval rtps = ReturnToPlayer(s, true);
    auto interval = [](const Interval& i) {
        return i.Known ? Format("%7.3f %%   (95 %%: %.3f .. %.3f)", 100 * i.Value, 100 * i.Low, 100 * i.High)
                       : Format("%7.3f %%   (too few games for an interval)", 100 * i.Value);
    };
    line("Korvath par sheet");
    line(Format("  player: %d lines x %d per line, double-up %s%s", o.Player.Lines, o.Player.BetPerLine,
                RuleName(o.Player.Double),
                o.Player.Double == DoubleRule::Until ? Format(" %d credits", o.Player.DoubleLimit).c_str() : ""));
    line(Format("  seed %u, %d machines", o.Seed, LaneCount(o)));
    line("");
    line(Format("Paid games                 %14llu", (unsigned long long)s.PaidGames));
    line(Format("Spins (free ones)          %14llu  (%llu)", (unsigned long long)s.Spins,
                (unsigned long long)s.FreeSpins));
    line(Format("Staked (currency units)    %14.1f", s.Staked / 10.0));
    line(Format("Returned (TotalOut)       %15.1f", s.Returned / 10.0));
    line(Format("Banked (Store change)      %14.1f", s.StoreChange / 10.0));
    line("Return to player");
    line("  TotalOut / TotalIn        " + interval(rtp));
    line("  (TotalOut + Store)/TotalIn" + interval(rtps));
    line(Format("  machines at the end: (TotalOut + Store) / TotalIn = %.3f %%",
                s.EndTotalIn ? 100.0 * double(s.EndTotalOut + s.EndStore) / double(s.EndTotalIn) : 0.0));
    line(Format("Hit frequency              %10.3f %%  of paid games", 100 * Per(s.Hits, s.PaidGames)));
    line(Format("Win per paid game          mean %.4f, sd %.4f total bets", Per(s.WinBets, s.PaidGames),
                WinSd(s)));
    line(Format("Largest win                %.0f credits (%.1f total bets)", s.LargestWinCredits,
                s.LargestWinBets));
    line(Format("Prizes cancelled by payout control  %.2f %% of %llu drawn", 100 * Per(s.PrizesCancelled, s.PrizesDrawn),
                (unsigned long long)s.PrizesDrawn));
    line("");
    line("Line wins            count      per 1000 spins   mean pay (credits)");
    for (int sym = 0; sym < 9; ++sym)
        for (int n = 0; n < 3; ++n) {
            const Tally& w = s.LineWins[sym][n];
            if (w.Count == 0) continue;
            line(Format("  symbol %d x%d %14llu %16.4f %14.2f", sym, n + 3, (unsigned long long)w.Count,
                        1000 * Per(w.Count, s.Spins), w.Mean()));
        }
    line("");
    line("Features                    count   frequency            mean pay (credits)");
    auto feature = [&](const char* name, const Tally& f) {
        line(Format("  %-22s %10llu   %-20s %10.2f", name, (unsigned long long)f.Count,
                    Tally1in(f, s.Spins).c_str(), f.Mean()));
    };
    feature("bonus games", s.BonusGames);
    feature("free-game series", s.FreeSeries);
    feature("super wins from bank", s.SuperWinBank);
    feature("super wins from prize", s.SuperWinPrize);
    const uint64_t rounds = s.DoubleWon + s.DoubleTied + s.DoubleLost;
    line(Format("Double-up rounds   %llu: won %.2f %%, tied %.2f %%, lost %.2f %%", (unsigned long long)rounds,
                100 * Per(s.DoubleWon, rounds), 100 * Per(s.DoubleTied, rounds), 100 * Per(s.DoubleLost, rounds)));
    line("");
    line("Feature decisions against the spin-start rules for the prizes drawn");
    line(Format("  bonus game:  %llu decided, %.1f expected (z = %+.2f)", (unsigned long long)s.BonusDecided,
                s.BonusExpected, FeatureZ(s.BonusDecided, s.BonusExpected, s.BonusExpectedVar)));
    line(Format("  free games:  %llu decided, %.1f expected (z = %+.2f)", (unsigned long long)s.FreeDecided,
                s.FreeExpected, FeatureZ(s.FreeDecided, s.FreeExpected, s.FreeExpectedVar)));
    line("");
    line(Format("Speed: %.0f spins per second, %.0f paid games per second (%.1f s)", Per(s.Spins, s.Seconds),
                Per(s.PaidGames, s.Seconds), s.Seconds));
    return t;
}

std::string FormatJson(const ParSheet& s, const SimOptions& o) {
    std::string j = "{";
    bool first = true;
    auto key = [&](const char* k) {
        j += first ? "\n  \"" : ",\n  \"";
        first = false;
        j += k;
        j += "\": ";
    };
    auto num = [&](const char* k, double v) {
        key(k);
        j += Format("%.10g", v);
    };
    auto interval = [&](const char* k, const Interval& i) {
        key(k);
        if (i.Known)
            j += Format("{\"value\": %.10g, \"low\": %.10g, \"high\": %.10g}", i.Value, i.Low, i.High);
        else
            j += Format("{\"value\": %.10g, \"low\": null, \"high\": null}", i.Value);
    };
    auto tally = [&](const char* k, const Tally& t) {
        key(k);
        j += Format("{\"count\": %llu, \"mean_pay\": %.10g, \"largest\": %.10g}", (unsigned long long)t.Count,
                    t.Mean(), t.Max);
    };
    key("player");
    j += Format("{\"lines\": %d, \"bet_per_line\": %d, \"double\": \"%s\", \"double_limit\": %d}", o.Player.Lines,
                o.Player.BetPerLine, RuleName(o.Player.Double), o.Player.DoubleLimit);
    num("seed", o.Seed);
    num("machines", LaneCount(o));
    num("paid_games", double(s.PaidGames));
    num("spins", double(s.Spins));
    num("free_spins", double(s.FreeSpins));
    num("ticks", double(s.Ticks));
    num("staked", s.Staked / 10.0);
    num("returned", s.Returned / 10.0);
    num("store_change", s.StoreChange / 10.0);
    interval("rtp", ReturnToPlayer(s, false));
    interval("rtp_with_store", ReturnToPlayer(s, true));
    num("end_ratio_with_store", s.EndTotalIn ? double(s.EndTotalOut + s.EndStore) / double(s.EndTotalIn) : 0.0);
    num("hit_frequency", Per(s.Hits, s.PaidGames));
    num("win_mean_bets", Per(s.WinBets, s.PaidGames));
    num("win_sd_bets", WinSd(s));
    num("largest_win_credits", s.LargestWinCredits);
    num("largest_win_bets", s.LargestWinBets);
    num("prizes_drawn", double(s.PrizesDrawn));
    num("prizes_cancelled_share", Per(s.PrizesCancelled, s.PrizesDrawn));
    key("line_wins");
    j += "[";
    bool firstWin = true;
    for (int sym = 0; sym < 9; ++sym)
        for (int n = 0; n < 3; ++n) {
            const Tally& w = s.LineWins[sym][n];
            if (w.Count == 0) continue;
            j += firstWin ? "" : ", ";
            firstWin = false;
            j += Format("{\"symbol\": %d, \"length\": %d, \"count\": %llu, \"per_spin\": %.10g, \"mean_pay\": %.10g}",
                        sym, n + 3, (unsigned long long)w.Count, Per(w.Count, s.Spins), w.Mean());
        }
    j += "]";
    tally("bonus_games", s.BonusGames);
    tally("free_game_series", s.FreeSeries);
    tally("super_wins_bank", s.SuperWinBank);
    tally("super_wins_prize", s.SuperWinPrize);
    key("double_up");
    j += Format("{\"won\": %llu, \"tied\": %llu, \"lost\": %llu}", (unsigned long long)s.DoubleWon,
                (unsigned long long)s.DoubleTied, (unsigned long long)s.DoubleLost);
    key("bonus_decisions");
    j += Format("{\"observed\": %llu, \"expected\": %.10g, \"z\": %.6g}", (unsigned long long)s.BonusDecided,
                s.BonusExpected, FeatureZ(s.BonusDecided, s.BonusExpected, s.BonusExpectedVar));
    key("free_decisions");
    j += Format("{\"observed\": %llu, \"expected\": %.10g, \"z\": %.6g}", (unsigned long long)s.FreeDecided,
                s.FreeExpected, FeatureZ(s.FreeDecided, s.FreeExpected, s.FreeExpectedVar));
    num("seconds", s.Seconds);
    num("spins_per_second", Per(s.Spins, s.Seconds));
    j += "\n}\n";
    return j;
}

}  // namespace korvath::sim
