// The par sheet as one self-contained HTML page: the tables, and SVG charts
// drawn here (nothing is fetched: no script, no font, no picture).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/sim/Report.h"
#include "tools/sim/ReportParts.h"

namespace korvath::sim {

using namespace detail;

namespace {

// The charts' colours; the browser test looks for them in the page's picture.
constexpr const char* kSourceBar = "#1f6fd1";
constexpr const char* kWinBar = "#d9822b";
constexpr const char* kBand = "#b7d7f0";
constexpr const char* kPath = "#c0392b";

std::string Escape(const std::string& s) {
    std::string e;
    for (char c : s) {
        switch (c) {
            case '&': e += "&amp;"; break;
            case '<': e += "&lt;"; break;
            case '>': e += "&gt;"; break;
            case '"': e += "&quot;"; break;
            default: e += c;
        }
    }
    return e;
}

std::string Text(double x, double y, const std::string& s, const char* anchor = "start", int size = 12) {
    return Format("<text x=\"%.1f\" y=\"%.1f\" font-size=\"%d\" text-anchor=\"%s\">", x, y, size, anchor) +
           Escape(s) + "</text>\n";
}

std::string Rect(double x, double y, double w, double h, const char* fill) {
    return Format("<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"%s\"/>\n", x, y, std::max(w, 0.0),
                  std::max(h, 0.0), fill);
}

std::string Line(double x1, double y1, double x2, double y2, const char* stroke, const char* extra = "") {
    return Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\" %s/>\n", x1, y1, x2, y2, stroke,
                  extra);
}

std::string SvgOpen(int w, int h, const char* label) {
    return Format("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\" "
                  "role=\"img\" aria-label=\"%s\" font-family=\"sans-serif\">\n",
                  w, h, w, h, label) +
           Rect(0, 0, w, h, "#ffffff");
}

// The step of a chart's scale over `range`: 1, 2 or 5 times a power of
// ten, the smallest that makes at most ten steps (so at least four).
double ScaleStep(double range) {
    if (!(range > 0)) return 1;
    const double power = std::pow(10.0, std::floor(std::log10(range)) - 1);
    for (const double f : {1.0, 2.0, 5.0, 10.0})
        if (range / (f * power) <= 10) return f * power;
    return 10 * power;
}

// Horizontal bars: the share of the stake each source returns.
std::string ContributionsChart(const ParSheet& s) {
    const std::vector<Contribution> rows = Contributions(s, true);
    const int w = 760, left = 300, right = 90, rowH = 28, top = 10;
    const int h = top + rowH * static_cast<int>(rows.size()) + 30;
    double lo = 0, hi = 0;
    for (const Contribution& c : rows) lo = std::min(lo, c.Share), hi = std::max(hi, c.Share);
    if (hi - lo <= 0) hi = lo + 0.01;
    const double span = w - left - right;
    auto x = [&](double v) { return left + (v - lo) / (hi - lo) * span; };
    std::string g = SvgOpen(w, h, "return by source");
    // The scale under the bars: a line at each round step across their
    // range, 0 % darker.
    const double step = ScaleStep(100 * (hi - lo));
    for (double v = std::ceil(100 * lo / step) * step; v <= 100 * hi + step * 1e-6; v += step) {
        const bool zero = std::fabs(v) < step * 1e-6;
        g += Line(x(v / 100), top, x(v / 100), h - 24, zero ? "#333333" : "#dddddd");
        g += Text(x(v / 100), h - 8, zero ? std::string("0 %") : Format("%g %%", v), "middle", 11);
    }
    g += Text(left - 8, h - 8, "share of the stake", "end", 11);
    for (size_t i = 0; i < rows.size(); ++i) {
        const double y = top + rowH * double(i);
        const double a = x(std::min(0.0, rows[i].Share)), b = x(std::max(0.0, rows[i].Share));
        g += Text(left - 8, y + 18, rows[i].Name, "end");
        g += Rect(a, y + 4, b - a, rowH - 8, kSourceBar);
        g += Text(b + 6, y + 18, Format("%.3f %%", 100 * rows[i].Share));
    }
    return g + "</svg>\n";
}

// Bars on a logarithmic scale: the share of paid games in each band of win.
std::string WinDistributionChart(const ParSheet& s) {
    const int w = 760, h = 320, left = 60, right = 10, top = 10, bottom = 50;
    double smallest = 1;
    for (uint64_t c : s.WinBands)
        if (c > 0) smallest = std::min(smallest, double(c) / double(std::max<uint64_t>(s.PaidGames, 1)));
    const int decades = std::max(1, static_cast<int>(std::ceil(-std::log10(smallest))));
    const double plotH = h - top - bottom, plotW = w - left - right;
    auto y = [&](double share) { return top + plotH * (-std::log10(share)) / decades; };
    std::string g = SvgOpen(w, h, "win distribution");
    for (int d = 0; d <= decades; ++d) {
        const double share = std::pow(10.0, -d);
        g += Line(left, y(share), w - right, y(share), "#dddddd");
        g += Text(left - 6, y(share) + 4, d <= 2 ? Format("%g %%", 100 * share) : Format("1e%d", 2 - d) + " %",
                  "end", 11);
    }
    const double slot = plotW / kWinBands;
    for (int b = 0; b < kWinBands; ++b) {
        const double x0 = left + slot * b;
        if (s.WinBands[b] > 0) {
            const double share = double(s.WinBands[b]) / double(s.PaidGames);
            g += Rect(x0 + 6, y(share), slot - 12, top + plotH - y(share), kWinBar);
        }
        g += Text(x0 + slot / 2, h - bottom + 16, WinBandName(b), "middle", 11);
    }
    g += Line(left, top + plotH, w - right, top + plotH, "#333333");
    g += Text(left + plotW / 2, h - 8, "win of a paid game, total bets (share of paid games, log scale)", "middle", 12);
    return g + "</svg>\n";
}

// The return after n games against the band that 95 % of runs of n games
// stay within around the final return; n on a logarithmic scale.
std::string ConvergenceChart(const ParSheet& s) {
    const std::vector<ConvergencePoint> p = Convergence(s);
    const int w = 760, h = 340, left = 60, right = 20, top = 10, bottom = 50;
    std::string g = SvgOpen(w, h, "convergence of the return");
    if (p.size() < 2) return g + Text(w / 2.0, h / 2.0, "too few games for a curve", "middle") + "</svg>\n";
    const double final = p.back().Rtp;
    double lo = final - 0.05, hi = final + 0.05;
    for (const ConvergencePoint& c : p) lo = std::min(lo, c.Rtp), hi = std::max(hi, c.Rtp);
    lo = std::max({lo, final - 0.4, 0.0});
    hi = std::min(hi, final + 0.4);
    const double plotW = w - left - right, plotH = h - top - bottom;
    const double x0 = std::log10(double(p.front().Games)), x1 = std::log10(double(p.back().Games));
    auto x = [&](double games) { return left + plotW * (std::log10(games) - x0) / std::max(x1 - x0, 1e-9); };
    auto y = [&](double rtp) { return top + plotH * (hi - rtp) / (hi - lo); };
    g += "<defs><clipPath id=\"plot\">" + Rect(left, top, plotW, plotH, "#ffffff") + "</clipPath></defs>\n";
    const double step = (hi - lo) > 0.3 ? 0.1 : (hi - lo) > 0.12 ? 0.05 : 0.02;
    for (double v = std::ceil(lo / step) * step; v <= hi + 1e-9; v += step) {
        g += Line(left, y(v), w - right, y(v), "#dddddd");
        g += Text(left - 6, y(v) + 4, Format("%.0f %%", 100 * v), "end", 11);
    }
    for (int d = static_cast<int>(std::ceil(x0)); d <= static_cast<int>(std::floor(x1)); ++d) {
        g += Line(x(std::pow(10.0, d)), top, x(std::pow(10.0, d)), top + plotH, "#eeeeee");
        g += Text(x(std::pow(10.0, d)), h - bottom + 16, Format("1e%d", d), "middle", 11);
    }
    std::string band = "<polygon fill=\"" + std::string(kBand) + "\" clip-path=\"url(#plot)\" points=\"";
    for (const ConvergencePoint& c : p) band += Format("%.1f,%.1f ", x(double(c.Games)), y(c.BandHigh));
    for (auto c = p.rbegin(); c != p.rend(); ++c) band += Format("%.1f,%.1f ", x(double(c->Games)), y(c->BandLow));
    g += band + "\"/>\n";
    g += Line(left, y(final), w - right, y(final), "#555555", "stroke-dasharray=\"6 4\"");
    std::string path = "<polyline fill=\"none\" stroke=\"" + std::string(kPath) +
                       "\" stroke-width=\"3\" clip-path=\"url(#plot)\" points=\"";
    for (const ConvergencePoint& c : p) path += Format("%.1f,%.1f ", x(double(c.Games)), y(c.Rtp));
    g += path + "\"/>\n";
    g += Line(left, top + plotH, w - right, top + plotH, "#333333");
    g += Text(left + plotW / 2, h - 8,
              "paid games played (log scale): TotalOut / TotalIn so far, 95 % band around the final return", "middle",
              12);
    return g + "</svg>\n";
}

std::string Row(const std::vector<std::string>& cells, bool head = false) {
    std::string r = "<tr>";
    for (const std::string& c : cells) r += (head ? "<th>" : "<td>") + Escape(c) + (head ? "</th>" : "</td>");
    return r + "</tr>\n";
}

}  // namespace

std::string FormatHtml(const ParSheet& s, const SimOptions& o) {
    const double games = double(s.PaidGames);
    const Interval rtp = ReturnToPlayer(s, false), rtps = ReturnToPlayer(s, true);
    auto pct = [](double v) { return Format("%.3f %%", 100 * v); };
    auto interval = [&](const Interval& i) {
        return i.Known ? Format("%.3f %% (95 %%: %.3f .. %.3f)", 100 * i.Value, 100 * i.Low, 100 * i.High)
                       : pct(i.Value);
    };
    std::string h =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>Korvath par sheet</title>\n"
        "<style>\nbody { font-family: sans-serif; margin: 24px; color: #222; max-width: 980px; }\n"
        "table { border-collapse: collapse; margin: 8px 0 16px; }\n"
        "td, th { border: 1px solid #ccc; padding: 3px 8px; text-align: right; }\n"
        "td:first-child, th:first-child { text-align: left; }\nth { background: #f0f0f0; }\n"
        "h2 { margin-top: 28px; }\nsvg { display: block; }\n</style>\n</head>\n<body>\n";
    h += "<h1>Korvath par sheet</h1>\n<p>" + Escape("Player: " + PlayerText(o)) +
         Format(". Seed %u, %d machines, %llu paid games.</p>\n", o.Seed, LaneCount(o),
                (unsigned long long)s.PaidGames);
    h += "<h2>Summary</h2>\n<table>\n";
    h += Row({"Return to player, TotalOut / TotalIn", interval(rtp)});
    h += Row({"Return with the prize bank, (TotalOut + Store) / TotalIn", interval(rtps)});
    h += Row({"Hit frequency", pct(Per(s.Hits, games)) + " (" + OneIn(s.Hits, s.PaidGames) + ")"});
    h += Row({"Win per paid game, total bets", Format("mean %.4f, sd %.4f", Per(s.Returned, s.Staked), WinSdBets(s))});
    h += Row({"Volatility index (1.645 sd)", Format("%.3f", VolatilityIndex(s))});
    h += Row({"Largest win", Format("%.0f credits (%.1f total bets)", LargestWinCredits(s, o),
                                    double(s.LargestWin) / double(s.LargestWinStake))});
    h += Row({"Prizes cancelled by payout control", pct(Per(s.PrizesCancelled, s.PrizesDrawn))});
    h += "</table>\n";

    h += "<h2>Return by source</h2>\n" + ContributionsChart(s) + "<table>\n" + Row({"source", "share of the stake"}, true);
    double sum = 0;
    for (const Contribution& c : Contributions(s, false)) {
        h += Row({c.Name, pct(c.Share)});
        sum += c.Share;
    }
    h += Row({"= TotalOut / TotalIn", pct(sum)});
    h += Row({"+ kept in the prize bank by payout control", pct(Per(s.StoreChange, s.Staked))});
    h += Row({"= (TotalOut + Store) / TotalIn", pct(sum + Per(s.StoreChange, s.Staked))}) + "</table>\n";

    h += "<h2>Win distribution</h2>\n" + WinDistributionChart(s) + "<table>\n" +
         Row({"win, total bets", "paid games", "share", "odds"}, true);
    for (int b = 0; b < kWinBands; ++b)
        h += Row({WinBandName(b), Format("%llu", (unsigned long long)s.WinBands[b]), pct(Per(s.WinBands[b], games)),
                  OneIn(s.WinBands[b], s.PaidGames)});
    h += "</table>\n";

    h += "<h2>Convergence of the return</h2>\n" + ConvergenceChart(s) + "<table>\n" +
         Row({"paid games", "TotalOut / TotalIn", "with Store", "95 % band"}, true);
    for (const ConvergencePoint& p : Convergence(s))
        h += Row({Format("%llu", (unsigned long long)p.Games), pct(p.Rtp), pct(p.RtpStored),
                  Format("%.3f .. %.3f %%", 100 * p.BandLow, 100 * p.BandHigh)});
    h += "</table>\n";

    h += "<h2>Spread of the return after n games</h2>\n<table>\n" +
         Row({"games", "95 % of machines, independent games", "with payout control's memory"}, true);
    for (const AfterGames& a : Spreads(s))
        h += Row({Format("%.0f", a.Games), Format("%.3f %% ± %.3f", 100 * a.Rtp, 100 * a.Half),
                  a.BatchHalf >= 0 ? Format("%.3f %% ± %.3f", 100 * a.Rtp, 100 * a.BatchHalf) : "too few games"});
    h += "</table>\n";

    h += "<h2>Hits per pay</h2>\n<table>\n" + Row({"pay", "count", "per paid game", "odds", "mean pay, credits"}, true);
    for (const PayRow& r : PayRows(s))
        h += Row({r.Name, Format("%llu", (unsigned long long)r.Count), Format("%.6g", Per(r.Count, games)),
                  OneIn(r.Count, s.PaidGames), r.MeanPay >= 0 ? Format("%.2f", r.MeanPay) : ""});
    const uint64_t rounds = s.DoubleWon + s.DoubleTied + s.DoubleLost;
    h += "</table>\n" +
         Format("<p>Double-up rounds: %llu; won %.2f %%, tied %.2f %%, lost %.2f %%.</p>\n", (unsigned long long)rounds,
                100 * Per(s.DoubleWon, rounds), 100 * Per(s.DoubleTied, rounds), 100 * Per(s.DoubleLost, rounds));
    h += "</body>\n</html>\n";
    return h;
}

}  // namespace korvath::sim
