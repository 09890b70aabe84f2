// Statistical tests of the machine's random generator as the game draws
// from it: uniformity (chi-square), runs above and below the middle, serial
// correlation at several lags and the gaps between draws of 0, each with its
// p-value and a verdict at the 99 % level.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvath::sim {

// Upper tail of the chi-square distribution with df degrees of freedom.
double ChiSquareP(double chi2, double df);
// Two-sided p-value of a standard normal z.
double NormalP(double z);

struct RngResult {
    std::string Stream;  // what the game draws, and its range
    std::string Test;
    double Statistic = 0;  // chi-square, or z
    double Df = 0;         // degrees of freedom of a chi-square; 0 for a z
    double P = 1;
    bool Pass() const { return P >= 0.01; }
};

// Collects the figures of a stream of draws from [0, n).
class DrawStream {
public:
    DrawStream(std::string name, uint32_t n);
    void Add(uint32_t x);
    std::vector<RngResult> Results() const;
    uint64_t Count() const { return count_; }

private:
    static constexpr int kLags[6] = {1, 2, 3, 4, 8, 16};
    std::string name_;
    uint32_t n_;
    uint32_t bins_;
    std::vector<uint64_t> counts_;
    uint64_t count_ = 0;
    uint64_t sum_ = 0;
    unsigned __int128 sumSq_ = 0;
    unsigned __int128 lagSum_[6] = {};
    uint32_t recent_[16] = {};  // the last 16 draws, recent_[(count_ - 1 - j) % 16] = x_{i-j}
    uint64_t changes_ = 0;
    int lastLow_ = -1;
    // Gap test: the draws between two draws of 0, in classes of about equal
    // probability; gapStarts_[c] is the shortest gap of class c.
    uint64_t gapLength_ = 0;
    bool seenZero_ = false;
    std::vector<uint64_t> gapStarts_;
    std::vector<uint64_t> gapCounts_;
};

// Draws `draws` numbers for each way the game uses the generator, starting
// from `seed`, on `threads` threads (0: every core), and tests them.
std::vector<RngResult> TestMachineGenerator(uint64_t draws, uint32_t seed, int threads);
std::string FormatRngReport(const std::vector<RngResult>& results, uint64_t draws, uint32_t seed);

}  // namespace korvath::sim
