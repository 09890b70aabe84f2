// The generator tests must tell a good stream of draws from faulty ones,
// each fault by the test made for it.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "tools/sim/RngTest.h"

namespace korvath::sim {
namespace {

TEST(RngTests, PValuesAtKnownQuantiles) {
    const struct {
        double chi2, df, p;
    } chi[] = {{3.841459, 1, 0.05}, {6.634897, 1, 0.01}, {23.209251, 10, 0.01}, {1074.679, 1000, 0.05},
               {10, 10, 0.440493}, {0.5, 4, 0.973501}};
    for (const auto& c : chi) EXPECT_NEAR(ChiSquareP(c.chi2, c.df), c.p, 2e-5) << c.chi2 << " df " << c.df;
    EXPECT_NEAR(NormalP(2.5758293), 0.01, 1e-7);
    EXPECT_NEAR(NormalP(-1.959964), 0.05, 1e-6);
    EXPECT_NEAR(NormalP(0), 1.0, 1e-12);
}

// The failing tests' names for a stream of n-valued draws from `next`.
template <class Next>
std::set<std::string> Failing(uint32_t n, uint64_t draws, Next next) {
    DrawStream s("test", n);
    for (uint64_t i = 0; i < draws; ++i) s.Add(next());
    std::set<std::string> failing;
    for (const RngResult& r : s.Results())
        if (r.P < 1e-4) failing.insert(r.Test);
    return failing;
}

TEST(RngTests, EachFaultIsFoundByItsTest) {
    constexpr uint32_t n = 10;
    constexpr uint64_t draws = 2000000;
    std::mt19937_64 g(12345);
    auto fair = [&] { return static_cast<uint32_t>((g() >> 32) * n >> 32); };
    EXPECT_EQ(Failing(n, draws, fair), std::set<std::string>{}) << "a good generator passes";

    // 0 comes one time in eight instead of one in ten.
    auto biased = [&] { return g() % 8 == 0 ? 0u : static_cast<uint32_t>(1 + g() % (n - 1)); };
    EXPECT_TRUE(Failing(n, draws, biased).count("chi-square of uniformity"));

    // One draw in ten repeats the one before.
    uint32_t last = 0;
    auto sticky = [&] { return last = g() % 10 == 0 ? last : fair(); };
    const auto stuck = Failing(n, draws, sticky);
    EXPECT_TRUE(stuck.count("serial correlation, lag 1"));
    EXPECT_TRUE(stuck.count("runs below/above the middle"));
    EXPECT_FALSE(stuck.count("chi-square of uniformity"));

    // Every 8th draw echoes the draw 8 before it now and then.
    std::vector<uint32_t> history;
    auto echo = [&] {
        const uint32_t x = history.size() >= 8 && g() % 5 == 0 ? history[history.size() - 8] : fair();
        history.push_back(x);
        return x;
    };
    const auto echoed = Failing(n, draws, echo);
    EXPECT_TRUE(echoed.count("serial correlation, lag 8"));
    EXPECT_FALSE(echoed.count("serial correlation, lag 1"));

    // 0 exactly every tenth draw: uniform, but its gaps are all alike.
    uint64_t i = 0;
    auto clockwork = [&] { return i++ % n == 0 ? 0u : static_cast<uint32_t>(1 + g() % (n - 1)); };
    const auto regular = Failing(n, draws, clockwork);
    EXPECT_TRUE(regular.count("gaps between draws of 0"));
    EXPECT_FALSE(regular.count("chi-square of uniformity"));
}

TEST(RngTests, MachineGeneratorIsTestedForEveryUse) {
    const std::vector<RngResult> results = TestMachineGenerator(1100000, 1, 4);
    std::map<std::string, int> testsPerStream;
    int failed = 0, tooFew = 0;
    for (const RngResult& r : results) {
        ++testsPerStream[r.Stream];
        failed += r.Pass() ? 0 : 1;
        tooFew += r.Test.find("too few") != std::string::npos;
    }
    EXPECT_LE(tooFew, 6) << "only the rarest prizes give too few gaps in 100,000 draws";
    EXPECT_EQ(testsPerStream.size(), 11u + 11u) << "11 uses of one range and the 11 ranges of the prize draw";
    for (const auto& [stream, tests] : testsPerStream) EXPECT_EQ(tests, 9) << stream;
    EXPECT_TRUE(testsPerStream.count("card dealt, Random(52)"));
    EXPECT_TRUE(testsPerStream.count("prize draw, Random(118000)"));
    // The machine's generator holds up to these short streams: at most a
    // few chance failures among 198 tests at 99 %.
    EXPECT_LE(failed, 8);
    const std::string report = FormatRngReport(results, 1100000, 1);
    EXPECT_NE(report.find(std::to_string(198 - tooFew) + " tests, " + std::to_string(failed) + " failed"),
              std::string::npos)
        << report.substr(report.size() - 200);
}

}  // namespace
}  // namespace korvath::sim
