// The session's start from a state file: a machine that goes on from a
// saved feature goes on with its music; and nothing of a tick is shown
// before it is saved.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sstream>

#include "audit/Audit.h"
#include "core/Ids.h"
#include "math/CombTable.h"
#include "state/StateFile.h"
#include "shell/Session.h"
#include "state/StateKeeper.h"
#include "tests/support/Rig.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/SharedCombTable.h"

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
        EXPECT_EQ(p.sounds, std::vector<test::SoundCall>{}) << "no music before the state is saved again";
        ASSERT_TRUE(session.Begin(error)) << error;
        EXPECT_EQ(p.sounds, c.want) << "saved state " << int(c.saved) << (c.write ? "" : " (none written)");
    }
}

// An installed cabinet's first start takes the package's copy of comb.tab
// when the state folder has none: checked, saved as comb.tab byte for byte,
// and loaded. A damaged copy is named and the table is built instead (here
// the build is cancelled at once); a comb.tab already there is kept.
TEST(SessionPowerUp, AFirstStartTakesThePackagedTableUnlessItIsDamaged) {
    const std::string dir = test::TempDir();
    const std::string packaged = dir + "/share-comb.tab";
    WriteCombTable(packaged, *test::SharedCombTable());
    const std::string good = test::ReadFile(packaged);
    auto powerUp = [&](const std::string& combPath, std::string& err) {
        test::RecordingPlatform p;
        p.canDraw = false;
        std::ostringstream errors;
        Session session(p, errors, [] { return int64_t{0}; });
        Session::PowerUpOptions options;
        options.Startup.IniPath = "/nonexistent/korvath-session-test/game.ini";
        options.Startup.Seed = 3;
        options.Startup.CombPath = combPath;
        options.Startup.Progress = [](double) { return false; };  // a build is cancelled at once
        options.PackagedCombPath = packaged;
        std::string error;
        const Session::PowerUpFault fault = session.PowerUp(options, error);
        err = errors.str();
        return fault;
    };
    std::string err;
    EXPECT_EQ(powerUp(dir + "/first.tab", err), Session::PowerUpFault::None) << err;
    EXPECT_EQ(test::ReadFile(dir + "/first.tab"), good);
    EXPECT_EQ(err, "");

    // One seed of the copy changed: the check at load finds it.
    std::string damaged = good;
    damaged[damaged.size() / 2] ^= 0x40;
    test::WriteFile(dir, "share-comb.tab", damaged);
    EXPECT_EQ(powerUp(dir + "/second.tab", err), Session::PowerUpFault::Cancelled);
    EXPECT_NE(err.find(packaged), std::string::npos) << err;
    EXPECT_NE(err.find("built instead"), std::string::npos) << err;
    struct stat st;
    EXPECT_NE(::stat((dir + "/second.tab").c_str(), &st), 0) << "a table was saved from a damaged copy";

    // The state folder's own table stands, whatever the package holds.
    EXPECT_EQ(powerUp(dir + "/first.tab", err), Session::PowerUpFault::None) << err;
    EXPECT_EQ(err, "");
    EXPECT_EQ(test::ReadFile(dir + "/first.tab"), good);
}

// Looks at the state file whenever the session shows something (a flip, a
// sound started or stopped): what the file holds must be the machine and the
// audit as they are then, or a kill at that moment would lose what the
// screen or the speaker already told.
class SaveWatch : public test::RecordingPlatform {
public:
    std::string path;
    const Session* session = nullptr;
    std::vector<std::string> log;  // per tick: "tick N", then "flip"/"sound", with " unsaved" when stale
    int shown = 0, unsaved = 0;

    void Flip() override { Shown("flip"); }
    void Play(int index) override {
        RecordingPlatform::Play(index);
        Shown("sound");
    }
    void Stop(int index) override {
        RecordingPlatform::Stop(index);
        Shown("sound");
    }

private:
    void Shown(const char* what) {
        ++shown;
        const std::string bytes = test::ReadFile(path);
        const StateFileContents c = ParseStateFile(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        const bool saved = session && c.Newest >= 0 &&
                           c.Slots[c.Newest].Payload == EncodeSavedState(session->machine(), session->audit());
        if (!saved) ++unsaved;
        log.push_back(std::string(what) + (saved ? "" : " unsaved"));
    }
};

TEST(SessionTick, NothingIsShownBeforeTheStateItShowsIsSaved) {
    const std::string path = test::TempDir() + "/korvath.state";
    SaveWatch p;
    p.path = path;
    std::ostringstream err;
    Session session(p, err, [] { return int64_t{1700000000}; });
    p.session = &session;
    session.machine().CombTable = test::SharedCombTable();
    StartupOptions options;
    options.IniPath = "/nonexistent/korvath-session-test/game.ini";
    options.Seed = 11;
    session.Start(options);
    std::string error;
    ASSERT_TRUE(session.KeepState(path, error)) << error;
    ASSERT_TRUE(session.Begin(error)) << error;
    // The start win collected, bills, spins, the attendant's payout, the
    // audit screens open and closed.
    std::vector<std::pair<int, std::pair<uint16_t, uint8_t>>> keys;
    for (int t = 400; t < 430; t += 10) keys.push_back({t, {vkC, 0}});
    for (int t = 450; t < 1400; t += 60) keys.push_back({t, {vkEnter, 0}});
    keys.push_back({1500, {vkP, 0}});
    keys.push_back({1540, {vkP, kShiftAlt}});
    keys.push_back({1600, {vkF2, 0}});
    keys.push_back({1620, {vkF2, 0}});
    size_t next = 0;
    int payoutTick = -1;
    for (int t = 1; t <= 1700; ++t) {
        for (; next < keys.size() && keys[next].first == t; ++next)
            session.KeyDown(keys[next].second.first, keys[next].second.second);
        p.log.push_back("tick " + std::to_string(t));
        const int32_t paidBefore = session.machine().MoneyPaidOut;
        session.Tick();
        if (session.machine().MoneyPaidOut != paidBefore) payoutTick = t;
    }
    EXPECT_GT(payoutTick, 0) << "the attendant paid out";
    EXPECT_GT(p.shown, 1700) << "every tick flips";
    EXPECT_EQ(p.unsaved, 0) << [&] {
        std::string first;
        for (size_t i = 0; i < p.log.size() && first.empty(); ++i)
            if (p.log[i].find("unsaved") != std::string::npos)
                for (size_t j = i > 3 ? i - 3 : 0; j <= i; ++j) first += p.log[j] + "; ";
        return "shown before it was saved: " + first;
    }();
    int sounds = 0;
    for (const std::string& l : p.log) sounds += l.rfind("sound", 0) == 0;
    EXPECT_GT(sounds, 10) << "the bills, the spins and the payout were heard";
}

// A bill the machine cannot take is refused and logged, never credited later
// and never dropped in silence.
TEST(SessionKeyDown, ABillWhileTheMachineCannotTakeItIsRefusedAndLogged) {
    enum class Why { AuditOpen, LockedUp, NotStarted };
    const struct {
        Why why;
        const char* text;
    } cases[] = {
        {Why::AuditOpen, "the audit screens are open"},
        {Why::LockedUp, "the machine is locked up"},
        {Why::NotStarted, "the machine did not start"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string dir = test::TempDir();
        test::RecordingPlatform p;
        p.canDraw = false;
        std::ostringstream err;
        Session session(p, err, [] { return int64_t{1700000000}; });
        session.machine().CombTable = test::BlankTable();
        StartupOptions options;
        options.IniPath = dir + "/none.ini";
        options.Seed = 2;
        std::string error;
        if (c.why != Why::NotStarted) {
            session.Start(options);
            if (c.why == Why::LockedUp) test::WriteFile(dir, "korvath.state", std::string(300, 'x'));
            ASSERT_TRUE(session.KeepState(dir + "/korvath.state", error)) << error;
            ASSERT_TRUE(session.Begin(error)) << error;
            for (int i = 0; i < 400; ++i) session.Tick();  // the start win collected
        }
        if (c.why == Why::AuditOpen) {
            ASSERT_EQ(session.machine().GameState, gsIdle);
            session.KeyDown(vkF2, 0);
            ASSERT_TRUE(session.AuditOpen());
        }
        const int32_t credit = session.machine().Credit;
        const uint64_t events = session.audit().LastEventSeq;
        EXPECT_EQ(session.KeyDown(vkC, 0), FormAction::None);
        ASSERT_EQ(session.audit().LastEventSeq, events + 1);
        const AuditEvent& e = session.audit().Events.back();
        EXPECT_EQ(e.Code, EventCode::bill_refused);
        EXPECT_EQ(e.Amount, 100);
        EXPECT_EQ(e.Text, c.text);
        EXPECT_NE(err.str().find("korvath: a bill of 10 was refused and not credited: " + std::string(c.text)),
                  std::string::npos)
            << err.str();
        // Not kept for later either.
        if (c.why == Why::AuditOpen) session.KeyDown(vkF2, 0);
        for (int i = 0; i < 5; ++i) session.Tick();
        EXPECT_EQ(session.machine().Credit, credit);
        EXPECT_EQ(session.machine().MoneyInserted, 0);
    }
}

}  // namespace
}  // namespace korvath
