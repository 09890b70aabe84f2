// A random player for the soak: mostly the cabinet's buttons, with gaps of
// a few ticks, now and then a burst of presses or a long walk away from the
// cabinet. It never looks at the screen: its keys follow from its seed alone,
// so a machine's whole key history can be made again from the seed.
#pragma once

#include <cstdint>
#include <optional>

#include "shell/Headless.h"

namespace korvath::soak {

// Where the keys of a machine come from: at most one key-down before each
// tick (ticks count from 1, as in the key scripts of the headless runner).
class KeySource {
public:
    virtual ~KeySource() = default;
    virtual std::optional<KeyEvent> Next(int64_t tick) = 0;
};

class Player : public KeySource {
public:
    // With `testMode` the player also drops the F9 test bill now and then.
    Player(uint64_t seed, bool testMode);
    std::optional<KeyEvent> Next(int64_t tick) override;

private:
    uint64_t Draw();                 // splitmix64
    uint32_t Below(uint32_t n);      // 0 .. n-1
    KeyEvent PickKey(int64_t tick);

    uint64_t state_;
    bool testMode_;
    int64_t due_ = 1;  // tick of the next key-down
    int burst_ = 0;    // presses left in the current burst
};

}  // namespace korvath::soak
