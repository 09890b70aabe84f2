// A machine started as the window starts it, on a recording platform and a
// small combination table, with helpers to press keys, run ticks and read
// the numbers a frame drew.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "machine/Form.h"
#include "math/CombTable.h"
#include "reels/vReels.h"
#include "tests/support/RecordingPlatform.h"

namespace korvath::test {

// The cabinet's keys under the names the tests use.
enum : uint16_t {
    kEnter = vkEnter,
    kAltKey = vkAlt,
    kBet = vk0,
    kLines1 = vk1,
    kLines3 = vk3,
    kLines5 = vk5,
    kLines7 = vk7,
    kLines9 = vk9,
    kBill = vkC,
    kHelp = vkH,
    kPayout = vkP,
};
constexpr uint8_t kAlt = kShiftAlt;

// Built once per test program from the first seeds: every pay it holds is
// real, which is all the reels game needs of it.
inline std::shared_ptr<const CombTableData> SmallCombTable() {
    static const std::shared_ptr<const CombTableData> table = BuildCombTableData({}, 200000);
    return table;
}

class ReelsMachine : public ::testing::Test {
protected:
    Machine m;
    RecordingPlatform p;

    void SetUp() override {
        m.Form1 = &p;
        m.CombTable = SmallCombTable();
        StartupOptions options;
        options.IniPath = "/nonexistent/korvath-reels-test/game.ini";
        options.Seed = 20261218u;
        FormCreate(m, options);
        ASSERT_TRUE(m.TimerEnabled);
    }

    // One tick of the frame loop; the recordings then hold this tick only.
    void Tick() {
        p.Clear();
        DXTimer1Timer(m);
    }
    void Press(uint16_t key, uint8_t shift = 0) { FormKeyDown(m, key, shift); }
    void PressAndTick(uint16_t key, uint8_t shift = 0) {
        Press(key, shift);
        Tick();
    }

    // The machine as the frame loop leaves it just before the first tick of
    // `state`.
    void Enter(uint8_t state) {
        m.GameState = state;
        m.PrevGameState = state;
        m.StateTicks = 0;
    }
    // Idle with `credit` tenths, nothing to settle, no prize bank (so that no
    // spin turns into a super win) and a paying-nothing prize draw (the
    // accounting start values are above the payout limit).
    void EnterIdle(int32_t credit) {
        Enter(gsIdle);
        m.Credit = credit;
        m.Win = 0;
        m.Paid = 0;
        m.AvailablePrize = 0;
        m.Store = 0;
    }
    // Ticks while the state lasts, at most `limit` ticks; returns the
    // StateTicks that the state's last logic call saw.
    int RunWhile(uint8_t state, int limit = 10000) {
        int last = -1;
        for (int i = 0; i < limit && m.GameState == state; ++i) {
            last = m.StateTicks;
            Tick();
        }
        return last;
    }
    // Ticks until the logic of the next tick will see StateTicks = t.
    void RunUntilStateTick(int t) {
        const uint8_t state = m.GameState;
        while (m.GameState == state && m.StateTicks < t) Tick();
        ASSERT_EQ(m.GameState, state);
        ASSERT_EQ(m.StateTicks, t);
    }

    int SoundCount(int index) const {
        return static_cast<int>(std::count(p.sounds.begin(), p.sounds.end(), SoundCall{true, index}));
    }

    // The digits that the last frame drew in a font with their top at y and
    // their left edge in [x0, x1), left to right; "-" for a stretched minus.
    std::string NumberAt(int y, int x0, int x1, int font = 0) const {
        std::vector<std::pair<int, char>> glyphs;
        for (const DrawCall& d : p.draws) {
            if (d.list != ImageList::Fonts || d.x < x0 || d.x >= x1) continue;
            if (d.index / 10 != font) continue;
            if (d.stretch && d.y > y && d.bottom <= y + 18) {
                // a minus is a few stretched rows at one place
                if (std::find(glyphs.begin(), glyphs.end(), std::pair{d.x, '-'}) == glyphs.end())
                    glyphs.push_back({d.x, '-'});
            } else if (!d.stretch && d.y == y) {
                glyphs.push_back({d.x, static_cast<char>('0' + d.index % 10)});
            }
        }
        std::sort(glyphs.begin(), glyphs.end());
        std::string s;
        for (const auto& g : glyphs) s += g.second;
        return s;
    }
    // The meters of the last frame.
    std::string PaidMeter() const { return NumberAt(12, 40, 150); }
    std::string CreditsMeter() const { return NumberAt(12, 200, 330); }
    std::string BetPerLineMeter() const { return NumberAt(55, 330, 430); }
    std::string PrizeMeter() const { return NumberAt(450, 390, 510); }
};

}  // namespace korvath::test
