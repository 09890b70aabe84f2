// A machine on a recording platform, driven tick by tick through the frame
// loop, with the keys of the cabinet and a search for generator seeds that
// force the draws a test needs. Shared by the card game, bonus game and
// feature screen tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "core/Machine.h"
#include "machine/Form.h"
#include "math/ReelsMath.h"
#include "tests/support/RecordingPlatform.h"

namespace korvath::test {

enum Key : uint16_t {
    kEnter = 13,
    kBet = 48,  // 0
    kLines1 = 49,
    kLines3 = 51,
    kLines5 = 53,
    kLines7 = 55,
    kLines9 = 57,
    kBill = 67,  // C
    kHelp = 72,  // H
    kPayout = 80,
};

struct Rig {
    RecordingPlatform platform;
    Machine m;

    Rig() {
        m.Form1 = &platform;
        m.TimerEnabled = true;
        m.Win = 0;
        m.AvailablePrize = 0;
    }

    // Puts the machine in `state` as a hand-over does: its next tick is the
    // state's first.
    void Enter(uint8_t state) {
        m.GameState = state;
        m.PrevGameState = state;
        m.StateTicks = 0;
    }

    // One frame-loop tick, with the key pressed before it (0: none). The
    // platform records only this tick.
    void Tick(uint16_t key = 0) {
        platform.Clear();
        if (key != 0) FormKeyDown(m, key, 0);
        DXTimer1Timer(m);
    }

    void Ticks(int n) {
        for (int i = 0; i < n; ++i) Tick();
    }

    // Ticks while the machine stays in `state`; returns how many ticks ran,
    // the one that left the state included. Fails after `limit` ticks.
    int RunWhile(uint8_t state, int limit = 2000) {
        for (int n = 1; n <= limit; ++n) {
            Tick();
            if (m.GameState != state) return n;
        }
        ADD_FAILURE() << "still in state " << int(state) << " after " << limit << " ticks";
        return limit;
    }

    // The draws of the last tick from one image list, in order.
    std::vector<DrawCall> DrawsOf(ImageList list) const {
        std::vector<DrawCall> out;
        for (const DrawCall& d : platform.draws)
            if (d.list == list) out.push_back(d);
        return out;
    }

    bool Stopped(int sound) const {
        for (const SoundCall& s : platform.sounds)
            if (!s.play && s.index == sound) return true;
        return false;
    }
};

// The first seed for which `draws`, run on a scratch machine seeded with it,
// returns true. The predicate makes the generator calls in the order the
// code under test makes them.
inline uint32_t FindSeed(const std::function<bool(Machine&)>& draws, uint32_t limit = 1u << 20) {
    for (uint32_t seed = 1; seed < limit; ++seed) {
        Machine scratch;
        scratch.RandSeed = seed;
        if (draws(scratch)) return seed;
    }
    ADD_FAILURE() << "no seed gives the wanted draws";
    return 0;
}

// The same, for draws made in a frame-loop tick, after the loop's own
// Random(1).
inline uint32_t FindTickSeed(const std::function<bool(Machine&)>& draws) {
    return FindSeed([&](Machine& s) {
        Random(s, 1);
        return draws(s);
    });
}

// Digit pictures of `number` as DrawNumber places them: font `font`,
// centred on `centreX`, top at `topY` (every digit of a font is as wide as
// its 0).
inline std::vector<DrawCall> NumberDraws(int32_t number, int font, int centreX, int topY, int digitWidth) {
    const std::string text = std::to_string(number);
    std::vector<DrawCall> out;
    int x = centreX - digitWidth * static_cast<int>(text.size()) / 2;
    for (char c : text) {
        out.push_back({ImageList::Fonts, 10 * font + (c - '0'), x, topY});
        x += digitWidth;
    }
    return out;
}

inline bool ContainsAll(const std::vector<DrawCall>& draws, const std::vector<DrawCall>& wanted) {
    for (const DrawCall& w : wanted) {
        bool found = false;
        for (const DrawCall& d : draws) found = found || d == w;
        if (!found) return false;
    }
    return true;
}

}  // namespace korvath::test
