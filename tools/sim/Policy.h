// The simulated player: which key, if any, to press before the next tick.
#pragma once

#include <cstdint>
#include <string>

#include "core/Machine.h"

namespace korvath::sim {

enum class DoubleRule {
    Never,  // collect every win
    Once,   // risk every win for one card, then collect
    Until,  // keep risking until the win reaches DoubleLimit credits (or is lost)
};

struct PolicyOptions {
    int32_t Lines = 9;       // 1, 3, 5, 7 or 9
    int32_t BetPerLine = 1;  // 1 .. 20
    DoubleRule Double = DoubleRule::Never;
    int32_t DoubleLimit = 0;  // credits, for DoubleRule::Until
};

// Parses "never", "once" or "until:LIMIT"; false on anything else.
bool ParseDoubleRule(const std::string& text, PolicyOptions& options);

struct Key {
    uint16_t Code = 0;  // 0: no key this tick
    uint8_t Shift = 0;
};

class Policy {
public:
    explicit Policy(const PolicyOptions& options) : options_(options) {}

    // Looks at the machine between two ticks and answers with a key.
    Key Next(const Machine& m);

    // Ticks from now, the state staying and its clocks advancing, on which
    // Next answers no key (and changes nothing of its own); 0 when it may
    // press one now.
    uint32_t SilentTicks(const Machine& m) const;

private:
    PolicyOptions options_;
    int picksThisDouble_ = 0;
};

}  // namespace korvath::sim
