#include "tools/sim/RngTest.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstdio>

#include "core/CombTableData.h"
#include "core/Machine.h"
#include "core/WorkerPool.h"
#include "math/ReelsMath.h"

namespace korvath::sim {

namespace {

// Regularised upper incomplete gamma Q(a, x), by its series below a + 1 and
// its continued fraction above.
double GammaQ(double a, double x) {
    if (x <= 0) return 1;
    const double lnFront = -x + a * std::log(x) - std::lgamma(a);
    if (x < a + 1) {
        double term = 1 / a, sum = term;
        for (int n = 1; n < 100000; ++n) {
            term *= x / (a + n);
            sum += term;
            if (std::fabs(term) < std::fabs(sum) * 1e-15) break;
        }
        return std::max(0.0, 1 - sum * std::exp(lnFront));
    }
    double b = x + 1 - a, c = 1e300, d = 1 / b, h = d;
    for (int i = 1; i < 100000; ++i) {
        const double an = -i * (i - a);
        b += 2;
        d = an * d + b;
        if (std::fabs(d) < 1e-300) d = 1e-300;
        c = b + an / c;
        if (std::fabs(c) < 1e-300) c = 1e-300;
        d = 1 / d;
        const double del = d * c;
        h *= del;
        if (std::fabs(del - 1) < 1e-15) break;
    }
    return std::exp(lnFront) * h;
}

std::string RangeName(const char* what, uint32_t n) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s, Random(%u)", what, n);
    return buf;
}

}  // namespace

double ChiSquareP(double chi2, double df) { return GammaQ(df / 2, chi2 / 2); }
double NormalP(double z) { return std::erfc(std::fabs(z) / std::sqrt(2.0)); }

DrawStream::DrawStream(std::string name, uint32_t n)
    : name_(std::move(name)), n_(n), bins_(std::min<uint32_t>(n, 1024)), counts_(bins_, 0) {
    // Gap classes of about 1/20 of the gaps each: P(gap >= L) = (1 - 1/n)^L.
    const double q = 1 - 1.0 / n;
    gapStarts_.push_back(0);
    for (int c = 1; c < 20; ++c) {
        const uint64_t start = static_cast<uint64_t>(std::ceil(std::log(1 - c / 20.0) / std::log(q)));
        if (start > gapStarts_.back()) gapStarts_.push_back(start);
    }
    gapCounts_.assign(gapStarts_.size(), 0);
}

void DrawStream::Add(uint32_t x) {
    ++counts_[uint64_t{x} * bins_ / n_];
    sum_ += x;
    sumSq_ += uint64_t{x} * x;
    for (int k = 0; k < 6; ++k)
        if (count_ >= uint64_t(kLags[k])) lagSum_[k] += uint64_t{x} * recent_[(count_ - kLags[k]) % 16];
    recent_[count_ % 16] = x;
    ++count_;
    const int low = 2 * uint64_t{x} < n_ ? 1 : 0;
    if (lastLow_ >= 0 && low != lastLow_) ++changes_;
    lastLow_ = low;
    if (x == 0) {
        if (seenZero_) {
            const size_t c = std::upper_bound(gapStarts_.begin(), gapStarts_.end(), gapLength_) - gapStarts_.begin() - 1;
            ++gapCounts_[c];
        }
        seenZero_ = true;
        gapLength_ = 0;
    } else {
        ++gapLength_;
    }
}

std::vector<RngResult> DrawStream::Results() const {
    std::vector<RngResult> out;
    const double N = double(count_);
    auto add = [&](const std::string& test, double stat, double df, double p) {
        out.push_back({name_, test, stat, df, p});
    };
    // Uniformity: the draws in bins of equal width (of exactly known size).
    double chi2 = 0;
    for (uint32_t b = 0; b < bins_; ++b) {
        const uint64_t first = (uint64_t{b} * n_ + bins_ - 1) / bins_, end = (uint64_t{b + 1} * n_ + bins_ - 1) / bins_;
        const double expected = N * double(end - first) / n_;
        const double d = double(counts_[b]) - expected;
        chi2 += d * d / expected;
    }
    add("chi-square of uniformity", chi2, bins_ - 1, ChiSquareP(chi2, bins_ - 1));
    // Runs below and above the middle: changes between independent draws.
    const double p = double((n_ + 1) / 2) / n_;
    const double q = 2 * p * (1 - p);
    const double meanC = (N - 1) * q;
    const double varC = (N - 1) * q * (1 - q) + 2 * (N - 2) * (p * (1 - p) - q * q);
    const double zRuns = varC > 0 ? (double(changes_) - meanC) / std::sqrt(varC) : 0;
    add("runs below/above the middle", zRuns, 0, varC > 0 ? NormalP(zRuns) : 1);
    // Serial correlation of draws k apart.
    const long double mean = (long double)sum_ / N, var = (long double)sumSq_ / N - mean * mean;
    for (int k = 0; k < 6; ++k) {
        const double m = N - kLags[k];
        const double r = var > 0 ? double(((long double)lagSum_[k] / m - mean * mean) / var) : 0;
        const double z = r * std::sqrt(m);
        char test[64];
        std::snprintf(test, sizeof test, "serial correlation, lag %d", kLags[k]);
        add(test, z, 0, NormalP(z));
    }
    // Gaps between draws of 0 against the geometric distribution.
    uint64_t gaps = 0;
    for (uint64_t c : gapCounts_) gaps += c;
    const double qq = 1 - 1.0 / n_;
    double gapChi = 0;
    for (size_t c = 0; c < gapStarts_.size(); ++c) {
        const double from = std::pow(qq, double(gapStarts_[c]));
        const double to = c + 1 < gapStarts_.size() ? std::pow(qq, double(gapStarts_[c + 1])) : 0.0;
        const double expected = double(gaps) * (from - to);
        if (expected > 0) gapChi += (double(gapCounts_[c]) - expected) * (double(gapCounts_[c]) - expected) / expected;
    }
    const double gapDf = double(gapStarts_.size()) - 1;
    if (gaps >= 5 * gapStarts_.size() && gapDf >= 1)
        add("gaps between draws of 0", gapChi, gapDf, ChiSquareP(gapChi, gapDf));
    else
        add("gaps between draws of 0 (too few)", 0, 0, 1);
    return out;
}

std::vector<RngResult> TestMachineGenerator(uint64_t draws, uint32_t seed, int threads) {
    // The ways the game draws, each with its range; the prize draw cycles
    // through the prize table's ranges as DrawPrize does.
    struct Use {
        const char* What;
        std::vector<uint32_t> Ranges;
    };
    std::vector<uint32_t> prizeRanges;
    for (const PrizeRecord& r : PrizeTable) prizeRanges.push_back(static_cast<uint32_t>(r.Range));
    const std::vector<Use> uses = {
        {"reel seed of a pay", {kCombMaxSeeds}},
        {"screen symbol", {9}},
        {"scatter reel", {5}},
        {"scatter row", {3}},
        {"prize draw", prizeRanges},
        {"card dealt", {52}},
        {"other cards", {53}},
        {"joker", {15}},
        {"barrel", {5}},
        {"bonus multiplier", {10}},
        {"bonus threshold", {100}},
        {"feature choice", {20}},
    };
    std::vector<std::vector<DrawStream>> streams(uses.size());
    for (size_t u = 0; u < uses.size(); ++u)
        for (uint32_t r : uses[u].Ranges) streams[u].emplace_back(RangeName(uses[u].What, r), r);
    RunWorkers(uses.size(), WorkerThreads(threads), [&](size_t u, unsigned) {
        Machine m;
        m.RandSeed = seed + static_cast<uint32_t>(u);
        std::vector<DrawStream>& s = streams[u];
        const size_t k = s.size();
        for (uint64_t i = 0; i < draws; ++i) s[i % k].Add(Random(m, uses[u].Ranges[i % k]));
    });
    std::vector<RngResult> results;
    for (const auto& s : streams)
        for (const DrawStream& d : s)
            for (const RngResult& r : d.Results()) results.push_back(r);
    return results;
}

std::string FormatRngReport(const std::vector<RngResult>& results, uint64_t draws, uint32_t seed) {
    std::string t;
    char buf[320];
    std::snprintf(buf, sizeof buf,
                  "Korvath random generator, as the game draws from it\n"
                  "  %llu draws for each use (the prize draw's shared among its %zu ranges), seed %u\n"
                  "  pass: p-value at least 0.01 (99 %%)\n\n",
                  (unsigned long long)draws, std::size(PrizeTable), seed);
    t += buf;
    std::string stream;
    int tests = 0, failed = 0;
    for (const RngResult& r : results) {
        if (r.Stream != stream) {
            stream = r.Stream;
            t += stream + "\n";
        }
        if (r.Df > 0)
            std::snprintf(buf, sizeof buf, "  %-34s chi2 %12.2f  df %5.0f  p %.4f  %s\n", r.Test.c_str(), r.Statistic,
                          r.Df, r.P, r.Pass() ? "pass" : "FAIL");
        else
            std::snprintf(buf, sizeof buf, "  %-34s z    %12.3f            p %.4f  %s\n", r.Test.c_str(), r.Statistic,
                          r.P, r.Pass() ? "pass" : "FAIL");
        t += buf;
        if (r.Test.find("too few") != std::string::npos) continue;
        ++tests;
        failed += r.Pass() ? 0 : 1;
    }
    std::snprintf(buf, sizeof buf,
                  "\n%d tests, %d failed at 99 %% (a perfect generator fails about %.1f of them by chance)\n", tests,
                  failed, tests * 0.01);
    t += buf;
    return t;
}

}  // namespace korvath::sim
