// The session's start from a state file: a machine that goes on from a
// saved feature goes on with its music.
#include <gtest/gtest.h>

#include <sstream>

#include "audit/Audit.h"
#include "shell/Session.h"
#include "state/StateKeeper.h"
#include "tests/support/Rig.h"
#include "tests/support/RecordingPlatform.h"

namespace korvath {
namespace {

TEST(SessionKeepState, StartsTheTuneOfTheSavedStateOnlyWhenItGoesOn) {
    struct Case {
        uint8_t saved;  // the state saved; none saved when gsIdle is not wanted
        bool write;
        std::vector<test::SoundCall> want;
    };
    const Case cases[] = {
        {gsBonusPick, true, {{true, sndBonusFon}}},
        {gsCardChoice, true, {{true, sndPokerEnter}}},
        {gsIdle, true, {}},
        {gsIdle, false, {}},  // a first start: nothing restored, nothing played
    };
    for (const Case& c : cases) {
        const std::string path = test::TempDir() + "/korvath.state";
        StartupOptions options;
        options.IniPath = "/nonexistent/korvath-session-test/game.ini";
        options.Seed = 5;
        if (c.write) {
            test::RecordingPlatform p;
            p.canDraw = false;
            Machine m;
            m.Form1 = &p;
            m.CombTable = test::BlankTable();
            FormCreate(m, options);
            m.GameState = c.saved;
            m.PrevGameState = c.saved;
            StateKeeper keeper;
            std::string error;
            ASSERT_TRUE(keeper.Open(path, error)) << error;
            ASSERT_TRUE(keeper.Save(m, Audit{}, error)) << error;
        }
        test::RecordingPlatform p;
        p.canDraw = false;
        std::ostringstream err;
        Session session(p, err, [] { return int64_t{0}; });
        session.machine().CombTable = test::BlankTable();
        session.Start(options);
        p.Clear();
        std::string error;
        ASSERT_TRUE(session.KeepState(path, error)) << error;
        EXPECT_EQ(p.sounds, c.want) << "saved state " << int(c.saved) << (c.write ? "" : " (none written)");
    }
}

}  // namespace
}  // namespace korvath
