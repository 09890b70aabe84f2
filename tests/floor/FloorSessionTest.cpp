// A session on the casino floor, ticked by the test, with a host of our own
// on the other end of a pseudo-terminal: the exceptions of what the ticks
// did arrive in order and survive a kill, the meters read what the audit
// holds, and the host's commands disable play, turn the bill acceptor off,
// reset a handpay and set the clock.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <thread>

#include "audit/Audit.h"
#include "core/Ids.h"
#include "floor/FloorLink.h"
#include "sas/Bcd.h"
#include "sas/Crc16.h"
#include "shell/Session.h"
#include "state/StateFile.h"
#include "tests/sas/PtyHost.h"
#include "tests/support/Rig.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/SharedCombTable.h"

namespace korvath {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

constexpr uint8_t kAddress = 1;

Bytes WithCrc(Bytes b) {
    sas::AppendCrc(b);
    return b;
}

// The host's side: synchronises, polls, acknowledges by polling another
// address in between, and reads answers of known length.
class Host {
public:
    explicit Host(sas::test::PtyHost& pty) : pty_(pty) {}

    // Polls until the machine answers a general poll; the chirps before
    // are dropped.
    uint8_t FirstException() {
        for (int i = 0; i < 100; ++i) {
            pty_.Send({0x80});
            pty_.ReceiveFor(30ms);
            pty_.Send({static_cast<uint8_t>(0x80 | kAddress)});
            Bytes b = pty_.Receive(1, 300ms);
            if (b.size() == 1 && b[0] != kAddress) return b[0];
            if (b.size() == 1 && b[0] == kAddress) {
                // A chirp crossed the poll: the answer may follow.
                Bytes more = pty_.Receive(1, 100ms);
                if (more.size() == 1) return more[0];
            }
        }
        ADD_FAILURE() << "the machine never answered a general poll";
        return 0xFF;
    }
    // The next exception: the poll of another address acknowledges the last.
    uint8_t NextException() {
        pty_.Send({0x80});
        pty_.Send({static_cast<uint8_t>(0x80 | kAddress)});
        Bytes b = pty_.Receive(1, 500ms);
        return b.size() == 1 ? b[0] : 0xFF;
    }
    // Every exception until 00.
    Bytes Drain() {
        Bytes got;
        for (uint8_t c = NextException(); c != 0x00 && c != 0xFF && got.size() < 64; c = NextException())
            got.push_back(c);
        return got;
    }
    Bytes LongPoll(const Bytes& body, size_t answerSize) {
        pty_.Send({0x80});
        pty_.Send(WithCrc(body));
        return pty_.Receive(answerSize, 500ms);
    }
    // A four-byte BCD meter of a single-meter long poll (10 to 1A).
    uint64_t Meter(uint8_t code) {
        const Bytes a = LongPoll({kAddress, code}, 8);
        EXPECT_EQ(a.size(), 8u) << "long poll " << int(code);
        if (a.size() != 8) return ~0ull;
        EXPECT_TRUE(sas::CrcMatches(a.data(), a.size()));
        return sas::DecodeBcd(a.data() + 2, 4).value_or(~0ull);
    }

private:
    sas::test::PtyHost& pty_;
};

class FloorSession : public ::testing::Test {
protected:
    void SetUp() override { statePath_ = test::TempDir() + "/korvath.state"; }

    void Boot() {
        session_.reset();
        platform_ = std::make_unique<test::RecordingPlatform>();
        platform_->canDraw = false;
        session_ = std::make_unique<Session>(*platform_, err_);
        session_->machine().CombTable = test::SharedCombTable();
        StartupOptions options;
        options.IniPath = "/nonexistent/korvath-floor-test/game.ini";
        options.Seed = 11;
        session_->Start(options);
        std::string error;
        ASSERT_TRUE(session_->KeepState(statePath_, error)) << error;
        FloorLinkSetup setup;
        setup.Config.port = pty_.Path();
        setup.Config.address = kAddress;
        setup.Config.serial = "KV-TEST";
        setup.Config.framing = sas::FramingChoice::Bytes;
        session_->AttachFloorLink(std::make_unique<FloorLink>(std::move(setup)));
        ASSERT_TRUE(session_->Begin(error)) << error;
    }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) session_->Tick();
    }
    void Key(uint16_t key, uint8_t shift = 0) {
        session_->KeyDown(key, shift);
        session_->Tick();
    }
    // Ticks until the machine is idle with no free games, the collect done.
    void PlayOut() {
        for (int i = 0; i < 20000; ++i) {
            const Machine& m = session_->machine();
            if (m.GameState == gsIdle && m.FreeGames == 0 && m.StateTicks > 2) return;
            // Collect any win offered, never risk it.
            if (m.GameState == gsWinWait || m.GameState == gsSuperWin || m.GameState == gsSuperWinDigit ||
                m.GameState == gsFreeGamesEnd)
                session_->KeyDown(vkEnter, 0);
            if (m.GameState == gsBonusPick || m.GameState == gsBonusMultPick) session_->KeyDown(vk1, 0);
            session_->Tick();
        }
        FAIL() << "the game never came back to idle";
    }
    const Audit& A() const { return session_->audit(); }
    const Machine& M() const { return session_->machine(); }

    sas::test::PtyHost pty_;
    Host host_{pty_};
    std::ostringstream err_;
    std::string statePath_;
    std::unique_ptr<test::RecordingPlatform> platform_;
    std::unique_ptr<Session> session_;
};

TEST_F(FloorSession, ReportsWhatTheTicksDidInOrderAndTheMetersOfTheAudit) {
    Boot();
    PlayOut();  // the start win collected
    EXPECT_EQ(host_.FirstException(), 0x17) << "power applied first";
    EXPECT_EQ(host_.Drain(), Bytes{});

    Key(vkC);
    Key(vkC);
    Ticks(3);
    EXPECT_EQ(host_.Drain(), (Bytes{0x49, 0x49}));

    for (int game = 0; game < 3; ++game) {
        Key(vkEnter);
        PlayOut();
    }
    EXPECT_EQ(host_.Drain(), (Bytes{0x7E, 0x7F, 0x7E, 0x7F, 0x7E, 0x7F}));

    const MeterSet& l = A().Lifetime;
    EXPECT_EQ(host_.Meter(0x11), l[Meter::coin_in] % 100000000);
    EXPECT_EQ(host_.Meter(0x12), l[Meter::coin_out] % 100000000);
    EXPECT_EQ(host_.Meter(0x15), l[Meter::games_played]);
    EXPECT_EQ(host_.Meter(0x1A), static_cast<uint64_t>(M().Credit));
    EXPECT_EQ(host_.Meter(0x16) + host_.Meter(0x17), l[Meter::games_played]) << "won and lost add up";
    // Bills of ten: long poll 34; their value in whole units: 20.
    EXPECT_EQ(host_.Meter(0x34), 2u);
    EXPECT_EQ(host_.Meter(0x20), 20u);
}

TEST_F(FloorSession, AnExceptionNotAcknowledgedSurvivesAKillAndIsSentAgain) {
    Boot();
    PlayOut();
    EXPECT_EQ(host_.FirstException(), 0x17);
    EXPECT_EQ(host_.Drain(), Bytes{});
    Key(vkC);
    Key(vkEnter);
    Ticks(2);
    // The host reads the bill but acknowledges nothing more: then the power
    // goes (no clean stop).
    pty_.Send({0x80});
    pty_.Send({0x80 | kAddress});
    ASSERT_EQ(pty_.Receive(1, 500ms), Bytes{0x49});
    Boot();
    Ticks(5);
    const Bytes got = [&] {
        Bytes b{host_.FirstException()};
        for (uint8_t c : host_.Drain()) b.push_back(c);
        return b;
    }();
    // The bill may come twice (it was sent but not acknowledged); the game
    // start, then the power-up of the new start, follow in order.
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got[0], 0x49);
    EXPECT_EQ(Bytes(got.end() - 2, got.end()), (Bytes{0x7E, 0x17}));
}

TEST_F(FloorSession, TheHostDisablesPlayAndTheBillsAndResetsAHandpay) {
    Boot();
    PlayOut();
    host_.FirstException();
    host_.Drain();
    Key(vkC);
    ASSERT_EQ(host_.LongPoll({kAddress, 0x01}, 1), Bytes{kAddress}) << "disable play";
    Ticks(2);
    EXPECT_TRUE(A().Floor.PlayDisabled);
    const int32_t credit = M().Credit;
    Key(vkEnter);
    Key(vkC);
    Ticks(5);
    EXPECT_EQ(M().GameState, gsIdle) << "no game starts while disabled";
    EXPECT_EQ(M().Credit, credit) << "no bill is taken while disabled";
    ASSERT_EQ(host_.LongPoll({kAddress, 0x02}, 1), Bytes{kAddress}) << "enable play";
    ASSERT_EQ(host_.LongPoll({kAddress, 0x07}, 1), Bytes{kAddress}) << "bill acceptor off";
    Ticks(2);
    EXPECT_FALSE(A().Floor.PlayDisabled);
    Key(vkC);
    EXPECT_EQ(M().Credit, credit) << "the bill acceptor is off";
    ASSERT_EQ(host_.LongPoll({kAddress, 0x06}, 1), Bytes{kAddress});
    Ticks(2);
    Key(vkC);
    EXPECT_EQ(M().Credit, credit + 100);

    // The payout call: handpay pending, its information, the host's reset.
    Key(vkP);
    Ticks(3);
    ASSERT_EQ(M().GameState, gsPayout);
    host_.Drain();
    const Bytes info = host_.LongPoll({kAddress, 0x1B}, 14);
    ASSERT_EQ(info.size(), 14u);
    EXPECT_EQ(sas::DecodeBcd(info.data() + 4, 5), static_cast<uint64_t>(M().Credit) * 10) << "the amount in cents";
    const Bytes reset = host_.LongPoll({kAddress, 0x94}, 5);
    ASSERT_EQ(reset.size(), 5u);
    EXPECT_EQ(reset[2], 0x00) << "reset";
    Ticks(40);
    EXPECT_EQ(M().Credit, 0);
    EXPECT_EQ(A().Lifetime[Meter::attendant_payouts_count], 1u);
    const Bytes again = host_.LongPoll({kAddress, 0x94}, 5);
    ASSERT_EQ(again.size(), 5u);
    EXPECT_EQ(again[2], 0x02) << "no handpay pending";
    const Bytes after = host_.Drain();
    EXPECT_NE(std::find(after.begin(), after.end(), 0x52), after.end()) << "handpay reset reported";

    // Every command is in the event log.
    int logged = 0;
    for (const AuditEvent& e : A().Events)
        logged += e.Code == EventCode::floor_play_off || e.Code == EventCode::floor_play_on ||
                  e.Code == EventCode::floor_bills_off || e.Code == EventCode::floor_bills_on ||
                  e.Code == EventCode::floor_handpay_reset || e.Code == EventCode::floor_bill_refused;
    EXPECT_EQ(logged, 7) << "off, on, bills off, bills on, the reset, two bills refused";
}

TEST_F(FloorSession, TheHostsClockIsKeptAsAnOffsetAcrossARestart) {
    Boot();
    Ticks(2);
    host_.FirstException();
    // 7F: 01 02 2030, 12:00:00.
    ASSERT_EQ(host_.LongPoll({kAddress, 0x7F, 0x01, 0x02, 0x20, 0x30, 0x12, 0x00, 0x00}, 1),
              Bytes{kAddress});
    Ticks(2);
    const int64_t offset = A().Floor.ClockOffset;
    EXPECT_GT(offset, 50000000) << "2030 is years ahead";
    Boot();
    EXPECT_EQ(A().Floor.ClockOffset, offset);
    host_.FirstException();
    const Bytes now = host_.LongPoll({kAddress, 0x7E}, 11);
    ASSERT_EQ(now.size(), 11u);
    EXPECT_EQ((Bytes(now.begin() + 2, now.begin() + 6)), (Bytes{0x01, 0x02, 0x20, 0x30}));
}

}  // namespace
}  // namespace korvath
