// A session on the casino floor, ticked by the test, with a host of our own
// on the other end of a pseudo-terminal: the exceptions of what the ticks
// did arrive in order and survive a kill, the meters read what the audit
// holds, and the host's commands disable play, turn the bill acceptor off,
// reset a handpay and set the clock.
#include <gtest/gtest.h>

#include "core/BuildConfig.h"
#include "tests/floor/FloorRig.h"

namespace korvath {
namespace {

using namespace std::chrono_literals;
using floortest::Bytes;
using floortest::FloorSession;
using floortest::kAddress;
using floortest::WithCrc;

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

// Each exception follows the tick's own reading, in the order the ticks
// did things: the bill of 100 before the bill of 10 that came after it, the
// service screen's entry before its exit, the handpay pending, then its reset.
TEST_F(FloorSession, ReportsTheBillsTheServiceScreenAndTheHandpayInTheOrderTheyHappened) {
    Boot();
    PlayOut();
    EXPECT_EQ(host_.FirstException(), 0x17);
    EXPECT_EQ(host_.Drain(), Bytes{});
    session_->machine().TestMode = TestModeCode;  // the test bill of 100 (F9)

    Key(vkF9);
    Key(vkC);
    Key(vkF9);
    Key(vkH, kShiftAlt);  // the service screen
    Ticks(2);
    ASSERT_EQ(M().GameState, gsService);
    Key(vk1);  // left
    Ticks(2);
    ASSERT_EQ(M().GameState, gsIdle);
    EXPECT_EQ(host_.Drain(), (Bytes{0x4C, 0x49, 0x4C, 0x84, 0x85}));
    EXPECT_EQ(host_.Meter(0x37), 2u) << "bills of 100";
    EXPECT_EQ(host_.Meter(0x34), 1u) << "bills of 10";

    Key(vkP);
    Ticks(2);
    ASSERT_EQ(M().GameState, gsPayout);
    EXPECT_EQ(host_.Drain(), Bytes{0x51});
    Key(vkAlt, kShiftAlt);  // the attendant pays
    Ticks(2);
    ASSERT_EQ(M().GameState, gsIdle);
    EXPECT_EQ(host_.Drain(), Bytes{0x52}) << "paid: reset, never cancelled";
}

// A host that reads nothing for a while: the queue keeps the newest 32 and
// reports the overflow first; every tick's exception is kept, also those
// posted while the queue stays full.
TEST_F(FloorSession, AFullQueueKeepsTheNewestAndReportsTheOverflowFirst) {
    Boot();  // 17
    session_->machine().TestMode = TestModeCode;
    for (int i = 0; i < 33; ++i) Key(vkC);
    Key(vkF9);
    Key(vkF9);
    Bytes expected{0x70};
    expected.insert(expected.end(), 30, 0x49);
    expected.insert(expected.end(), {0x4C, 0x4C});
    const uint8_t first = host_.FirstException();
    Bytes got{first};
    for (uint8_t c : host_.Drain()) got.push_back(c);
    EXPECT_EQ(got, expected);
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
