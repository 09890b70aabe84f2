#include "tools/sim/ParSheet.h"

#include <algorithm>
#include <iterator>
#include <type_traits>
#include <vector>

namespace korvath::sim {

uint64_t CheckpointGames(int i) {
    static constexpr uint64_t kSteps[3] = {1, 2, 5};
    uint64_t p = 100;
    for (int k = 0; k < i / 3; ++k) p *= 10;
    return p * kSteps[i % 3];
}

const char* WinBandName(int band) {
    static const char* const kNames[kWinBands] = {"0",     "below 1", "1-2",    "2-5",     "5-10",
                                                  "10-20", "20-50",   "50-100", "100-500", "500 and above"};
    return band >= 0 && band < kWinBands ? kNames[band] : "?";
}

int WinBand(int64_t win, int64_t stake) {
    static constexpr int64_t kEdges[] = {1, 2, 5, 10, 20, 50, 100, 500};
    static_assert(std::size(kEdges) == kWinBands - 2);
    if (win <= 0) return 0;
    int band = 1;
    for (int64_t e : kEdges)
        if (Wide{win} >= Wide{e} * stake) ++band;
    return band;
}

double BonusProbability(int mult, bool freePossible) {
    // A prize of at least `mult` bets (a multiple up to 20) makes the bonus
    // game likely; otherwise it comes 1 time in 100. Free games, when they
    // could be chosen, are chosen half the time and shut the bonus game out.
    const double a = std::clamp(mult, 0, 20) / 20.0;
    const double add = a * (0.8 + 0.2 * 0.01) + (1 - a) * 0.01;
    return add * (1 - FreeProbability(mult, freePossible));
}

double FreeProbability(int, bool freePossible) { return freePossible ? 0.5 : 0.0; }

namespace {

template <class P>
double SumOverCases(const ParSheet& s, P p) {
    double sum = 0;
    for (int k = 0; k < 21; ++k)
        for (int f = 0; f < 2; ++f) {
            const double q = p(k, f != 0);
            sum += double(s.FeatureCases[k][f]) * q;
        }
    return sum;
}

}  // namespace

double ParSheet::BonusExpected() const { return SumOverCases(*this, BonusProbability); }
double ParSheet::BonusExpectedVar() const {
    return SumOverCases(*this, [](int k, bool f) { return BonusProbability(k, f) * (1 - BonusProbability(k, f)); });
}
double ParSheet::FreeExpected() const { return SumOverCases(*this, FreeProbability); }
double ParSheet::FreeExpectedVar() const {
    return SumOverCases(*this, [](int k, bool f) { return FreeProbability(k, f) * (1 - FreeProbability(k, f)); });
}

void ParSheet::Merge(const ParSheet& o) {
    const bool theirsLarger = Wide{o.LargestWin} * LargestWinStake > Wide{LargestWin} * o.LargestWinStake;
    std::vector<const void*> theirs;
    ForEachFigure(o, [&](const std::string&, const auto& v) { theirs.push_back(&v); });
    size_t i = 0;
    ForEachFigure(*this, [&](const std::string& name, auto& v) {
        using T = std::decay_t<decltype(v)>;
        const T& w = *static_cast<const T*>(theirs[i++]);
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".max") == 0)
            v = std::max(v, w);
        else if (name == "largest_win" || name == "largest_win_stake")
            v = theirsLarger ? w : v;
        else
            v += w;
    });
    Seconds = std::max(Seconds, o.Seconds);
}

std::string WideText(Wide v) {
    if (v == 0) return "0";
    const bool negative = v < 0;
    std::string digits;
    while (v != 0) {
        const int d = static_cast<int>(v % 10);
        digits += static_cast<char>('0' + (d < 0 ? -d : d));
        v /= 10;
    }
    if (negative) digits += '-';
    std::reverse(digits.begin(), digits.end());
    return digits;
}

bool ParseWide(const std::string& text, Wide& out) {
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) ++i;
    if (i >= text.size() || text.size() - i > 38) return false;
    Wide v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
    }
    out = negative ? -v : v;
    return true;
}

}  // namespace korvath::sim
