#include "math/SymbolNames.h"
#include "tools/sim/Report.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/sim/ReportParts.h"

namespace korvath::sim {

namespace detail {

const char* RuleName(DoubleRule r) {
    switch (r) {
        case DoubleRule::Never: return "never";
        case DoubleRule::Once: return "once";
        case DoubleRule::Until: return "until";
    }
    return "?";
}

std::string PlayerText(const SimOptions& o) {
    return Format("%d lines x %d per line, double-up %s%s", o.Player.Lines, o.Player.BetPerLine,
                  RuleName(o.Player.Double),
                  o.Player.Double == DoubleRule::Until ? Format(" %d credits", o.Player.DoubleLimit).c_str() : "");
}

double Per(double count, double of) { return of > 0 ? count / of : 0; }

std::string OneIn(uint64_t count, uint64_t of) {
    if (count == 0) return "never";
    const double n = double(of) / double(count);
    return n < 100 ? Format("1 in %.2f", n) : Format("1 in %.0f", n);
}

double LargestWinCredits(const ParSheet& s, const SimOptions& o) {
    return double(s.LargestWin) * o.Player.Lines * o.Player.BetPerLine / double(s.LargestWinStake);
}

double Stake(const ParSheet& s) { return s.PaidGames ? double(s.Staked) / double(s.PaidGames) : 0; }

std::vector<PayRow> PayRows(const ParSheet& s) {
    std::vector<PayRow> rows;
    for (int sym = 0; sym < 9; ++sym)
        for (int n = 0; n < 3; ++n) {
            const Tally& w = s.LineWins[sym][n];
            if (w.Count == 0) continue;
            rows.push_back({"line", SymbolRun(sym, n + 3), sym, n + 3, w.Count, w.Mean()});
        }
    for (int n = 0; n < 3; ++n)
        rows.push_back({"free_games", Format("free games, %d symbols", n + 3), 10, n + 3, s.FreeAwards[n], -1});
    for (int n = 0; n < 3; ++n)
        rows.push_back({"bonus", Format("bonus game, %d symbols", n + 3), 9, n + 3, s.BonusEntries[n], -1});
    rows.push_back({"bonus_played", "bonus games played", -1, 0, s.BonusGames.Count, s.BonusGames.Mean()});
    rows.push_back({"free_series", "free-game series", -1, 0, s.FreeSeries.Count, s.FreeSeries.Mean()});
    rows.push_back({"super_win_bank", "super win from bank", -1, 0, s.SuperWinBank.Count, s.SuperWinBank.Mean()});
    rows.push_back(
        {"super_win_prize", "super win from prize", -1, 0, s.SuperWinPrize.Count, s.SuperWinPrize.Mean()});
    return rows;
}

std::vector<ConvergencePoint> Convergence(const ParSheet& s) {
    std::vector<ConvergencePoint> points;
    const double rtp = ReturnToPlayer(s, false).Value;
    const double sd = WinSdBets(s);
    auto add = [&](uint64_t games, int64_t staked, int64_t returned, int64_t stored) {
        if (games == 0 || staked <= 0) return;
        if (!points.empty() && points.back().Games >= games) return;
        const double half = 1.96 * sd / std::sqrt(double(games));
        points.push_back({games, double(returned) / double(staked), double(stored) / double(staked), rtp - half,
                          rtp + half});
    };
    for (const Checkpoint& c : s.Checkpoints)
        if (c.Games < s.PaidGames) add(c.Games, c.Staked, c.Returned, c.Stored);
    add(s.PaidGames, s.Staked, s.Returned, s.Returned + s.StoreChange);
    return points;
}

// The returns after n games that 95 % of machines stay within: from the sd
// of single games, and from batch means (which honours payout control's
// memory of earlier games).
std::vector<AfterGames> Spreads(const ParSheet& s) {
    std::vector<AfterGames> out;
    const Interval rtp = ReturnToPlayer(s, false);
    const double sd = WinSdBets(s);
    const double batchSd = rtp.Known ? (rtp.High - rtp.Value) / 1.96 * std::sqrt(double(s.PaidGames)) : 0;
    for (double n : {1e5, 1e6, 1e7}) {
        out.push_back({n, rtp.Value, 1.96 * sd / std::sqrt(n), rtp.Known ? 1.96 * batchSd / std::sqrt(n) : -1});
    }
    return out;
}

}  // namespace detail

using namespace detail;

Interval ReturnToPlayer(const ParSheet& s, bool stored) {
    Interval r;
    if (s.Staked <= 0) return r;
    const double back = double(s.Returned) + (stored ? double(s.StoreChange) : 0.0);
    r.Value = back / double(s.Staked);
    const BatchMoments& b = stored ? s.BatchesStored : s.Batches;
    if (b.N < 2) return r;
    // Sum over batches of (returned - R x staked)^2.
    const long double R = r.Value;
    const long double ss = (long double)b.YY - 2 * R * (long double)b.XY + R * R * (long double)b.XX;
    const double nb = double(b.N);
    const double se = std::sqrt(std::max(0.0, double(ss)) / (nb * (nb - 1))) / (double(b.X) / nb);
    r.Low = r.Value - 1.96 * se;
    r.High = r.Value + 1.96 * se;
    r.Known = true;
    return r;
}

double FeatureZ(uint64_t observed, double expected, double variance) {
    if (variance <= 0) return observed == uint64_t(std::llround(expected)) ? 0.0 : INFINITY;
    return (double(observed) - expected) / std::sqrt(variance);
}

double WinSdBets(const ParSheet& s) {
    if (s.PaidGames == 0) return 0;
    const long double n = s.PaidGames;
    const long double mean = (long double)s.Returned / n;
    const long double var = (long double)s.ReturnedSq / n - mean * mean;
    return double(std::sqrt(std::max<long double>(0, var)) / Stake(s));
}

double VolatilityIndex(const ParSheet& s) { return 1.645 * WinSdBets(s); }

std::vector<Contribution> Contributions(const ParSheet& s, bool withStore) {
    const double staked = double(s.Staked);
    std::vector<Contribution> c = {
        {"base game line wins", Per(s.FromLines, staked)},
        {"free games", Per(s.FromFreeGames, staked)},
        {"bonus game", Per(s.FromBonus, staked)},
        {"double-up", Per(s.FromDoubleUp, staked)},
        {"super win from the spin's prize", Per(s.FromSuperWinPrize, staked)},
        {"super win from the prize bank", Per(s.FromSuperWinBank, staked)},
    };
    if (s.Unattributed != 0) c.push_back({"unattributed", Per(s.Unattributed, staked)});
    if (withStore) c.push_back({"kept in the prize bank by payout control", Per(s.StoreChange, staked)});
    return c;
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
    const double games = double(s.PaidGames);
    line("Korvath par sheet");
    line("  player: " + PlayerText(o));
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
    line(Format("Hit frequency              %10.3f %%  of paid games (%s)", 100 * Per(s.Hits, games),
                OneIn(s.Hits, s.PaidGames).c_str()));
    line(Format("Win per paid game          mean %.4f, sd %.4f total bets", Per(s.Returned, s.Staked), WinSdBets(s)));
    line(Format("Volatility index           %.3f  (1.645 x sd, 90 %%)", VolatilityIndex(s)));
    line(Format("Largest win                %.0f credits (%.1f total bets)", LargestWinCredits(s, o),
                double(s.LargestWin) / double(s.LargestWinStake)));
    line(Format("Prizes cancelled by payout control  %.2f %% of %llu drawn", 100 * Per(s.PrizesCancelled, s.PrizesDrawn),
                (unsigned long long)s.PrizesDrawn));
    line("");
    line("Return by source                     share of the stake");
    double sum = 0;
    for (const Contribution& c : Contributions(s, false)) {
        line(Format("  %-38s %8.3f %%", c.Name, 100 * c.Share));
        sum += c.Share;
    }
    line(Format("  %-38s %8.3f %%", "= TotalOut / TotalIn", 100 * sum));
    const double bank = Per(s.StoreChange, s.Staked);
    line(Format("  %-38s %8.3f %%", "+ kept in the prize bank", 100 * bank));
    line(Format("  %-38s %8.3f %%", "= (TotalOut + Store) / TotalIn", 100 * (sum + bank)));
    line("");
    line("Spread of the return after n games (95 % of machines within)");
    line("  games          independent games     with payout control's memory");
    for (const AfterGames& a : Spreads(s)) {
        line(Format("  %-12.0f %8.3f %% +- %6.3f   %s", a.Games, 100 * a.Rtp, 100 * a.Half,
                    a.BatchHalf >= 0 ? Format("%8.3f %% +- %6.3f", 100 * a.Rtp, 100 * a.BatchHalf).c_str()
                                     : "too few games"));
    }
    line("");
    line("Hits per pay              count   per paid game       odds   mean pay (credits)");
    for (const PayRow& r : PayRows(s)) {
        line(Format("  %-24s %10llu %14.6g %14s %s", r.Name.c_str(), (unsigned long long)r.Count,
                    Per(r.Count, games), OneIn(r.Count, s.PaidGames).c_str(),
                    r.MeanPay >= 0 ? Format("%10.2f", r.MeanPay).c_str() : ""));
    }
    const uint64_t rounds = s.DoubleWon + s.DoubleTied + s.DoubleLost;
    line(Format("Double-up rounds   %llu: won %.2f %%, tied %.2f %%, lost %.2f %%", (unsigned long long)rounds,
                100 * Per(s.DoubleWon, rounds), 100 * Per(s.DoubleTied, rounds), 100 * Per(s.DoubleLost, rounds)));
    line("");
    line("Win distribution (total bets)     games      share        odds");
    for (int b = 0; b < kWinBands; ++b)
        line(Format("  %-18s %16llu %9.4f %% %12s", WinBandName(b), (unsigned long long)s.WinBands[b],
                    100 * Per(s.WinBands[b], games), OneIn(s.WinBands[b], s.PaidGames).c_str()));
    line("");
    line("Convergence                games   TotalOut/TotalIn   with Store   95 % band of the final return");
    for (const ConvergencePoint& p : Convergence(s))
        line(Format("  %24llu %14.3f %% %11.3f %%   %.3f .. %.3f %%", (unsigned long long)p.Games, 100 * p.Rtp,
                    100 * p.RtpStored, 100 * p.BandLow, 100 * p.BandHigh));
    line("");
    line("Feature decisions against the spin-start rules for the prizes drawn");
    line(Format("  bonus game:  %llu decided, %.1f expected (z = %+.2f)", (unsigned long long)s.BonusDecided,
                s.BonusExpected(), FeatureZ(s.BonusDecided, s.BonusExpected(), s.BonusExpectedVar())));
    line(Format("  free games:  %llu decided, %.1f expected (z = %+.2f)", (unsigned long long)s.FreeDecided,
                s.FreeExpected(), FeatureZ(s.FreeDecided, s.FreeExpected(), s.FreeExpectedVar())));
    line("");
    if (s.TimedAsOneRun)
        line(Format("Speed: %.0f spins per second, %.0f paid games per second (%.1f s)", Per(s.Spins, s.Seconds),
                    Per(s.PaidGames, s.Seconds), s.Seconds));
    else
        line(Format("Time: the slowest shard took %.1f s; the shards ran apart, so a merge gives no speed", s.Seconds));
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
    auto count = [&](const char* k, uint64_t v) {
        key(k);
        j += Format("%llu", (unsigned long long)v);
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
        j += Format("{\"count\": %llu, \"mean_pay\": %.10g, \"largest\": %lld}", (unsigned long long)t.Count,
                    t.Mean(), (long long)t.Max);
    };
    const double games = double(s.PaidGames);
    key("player");
    j += Format("{\"lines\": %d, \"bet_per_line\": %d, \"double\": \"%s\", \"double_limit\": %d}", o.Player.Lines,
                o.Player.BetPerLine, RuleName(o.Player.Double), o.Player.DoubleLimit);
    num("seed", o.Seed);
    num("machines", LaneCount(o));
    count("paid_games", s.PaidGames);
    count("spins", s.Spins);
    count("free_spins", s.FreeSpins);
    count("ticks", s.Ticks);
    num("staked", s.Staked / 10.0);
    num("returned", s.Returned / 10.0);
    num("store_change", s.StoreChange / 10.0);
    interval("rtp", ReturnToPlayer(s, false));
    interval("rtp_with_store", ReturnToPlayer(s, true));
    num("end_ratio_with_store", s.EndTotalIn ? double(s.EndTotalOut + s.EndStore) / double(s.EndTotalIn) : 0.0);
    num("hit_frequency", Per(s.Hits, games));
    num("win_mean_bets", Per(s.Returned, s.Staked));
    num("win_sd_bets", WinSdBets(s));
    num("volatility_index", VolatilityIndex(s));
    num("largest_win_credits", LargestWinCredits(s, o));
    num("largest_win_bets", double(s.LargestWin) / double(s.LargestWinStake));
    count("prizes_drawn", s.PrizesDrawn);
    num("prizes_cancelled_share", Per(s.PrizesCancelled, s.PrizesDrawn));
    key("contributions");
    j += "[";
    for (const Contribution& c : Contributions(s, true))
        j += Format("%s{\"source\": \"%s\", \"share\": %.10g}", j.back() == '[' ? "" : ", ", c.Name, c.Share);
    j += "]";
    key("spread_after");
    j += "[";
    for (const AfterGames& a : Spreads(s))
        j += Format("%s{\"games\": %.0f, \"half_width\": %.10g, \"half_width_batches\": %.10g}",
                    j.back() == '[' ? "" : ", ", a.Games, a.Half, a.BatchHalf);
    j += "]";
    key("hits");
    j += "[";
    for (const PayRow& r : PayRows(s)) {
        j += Format("%s{\"kind\": \"%s\", \"symbol\": %d, \"length\": %d, \"count\": %llu, \"per_paid_game\": %.10g",
                    j.back() == '[' ? "" : ", ", r.Kind, r.Symbol, r.Length, (unsigned long long)r.Count,
                    Per(r.Count, games));
        j += r.Count ? Format(", \"one_in\": %.10g", games / double(r.Count)) : ", \"one_in\": null";
        j += r.MeanPay >= 0 ? Format(", \"mean_pay\": %.10g}", r.MeanPay) : "}";
    }
    j += "]";
    tally("bonus_games", s.BonusGames);
    tally("free_game_series", s.FreeSeries);
    tally("super_wins_bank", s.SuperWinBank);
    tally("super_wins_prize", s.SuperWinPrize);
    key("double_up");
    j += Format("{\"won\": %llu, \"tied\": %llu, \"lost\": %llu}", (unsigned long long)s.DoubleWon,
                (unsigned long long)s.DoubleTied, (unsigned long long)s.DoubleLost);
    key("win_distribution");
    j += "[";
    for (int b = 0; b < kWinBands; ++b)
        j += Format("%s{\"band\": \"%s\", \"games\": %llu, \"share\": %.10g}", b ? ", " : "", WinBandName(b),
                    (unsigned long long)s.WinBands[b], Per(s.WinBands[b], games));
    j += "]";
    key("convergence");
    j += "[";
    for (const ConvergencePoint& p : Convergence(s))
        j += Format("%s{\"games\": %llu, \"rtp\": %.10g, \"rtp_with_store\": %.10g, \"band_low\": %.10g, "
                    "\"band_high\": %.10g}",
                    j.back() == '[' ? "" : ", ", (unsigned long long)p.Games, p.Rtp, p.RtpStored, p.BandLow,
                    p.BandHigh);
    j += "]";
    key("bonus_decisions");
    j += Format("{\"observed\": %llu, \"expected\": %.10g, \"z\": %.6g}", (unsigned long long)s.BonusDecided,
                s.BonusExpected(), FeatureZ(s.BonusDecided, s.BonusExpected(), s.BonusExpectedVar()));
    key("free_decisions");
    j += Format("{\"observed\": %llu, \"expected\": %.10g, \"z\": %.6g}", (unsigned long long)s.FreeDecided,
                s.FreeExpected(), FeatureZ(s.FreeDecided, s.FreeExpected(), s.FreeExpectedVar()));
    num("seconds", s.Seconds);
    num("spins_per_second", Per(s.Spins, s.Seconds));
    j += "\n}\n";
    return j;
}

}  // namespace korvath::sim
