// Every long poll the machine answers, byte for byte with its CRC, through
// the link; and what the host's commands become.
#include <gtest/gtest.h>

#include "Fixture.h"
#include "PollTable.h"
#include "sas/Crc16.h"
#include "sas/Link.h"
#include "sas/Poll.h"
#include "sas/Responder.h"

namespace korvath::sas {
namespace {

using namespace std::chrono_literals;
using test::Hex;
using test::kPolls;
using test::PollCase;
using test::ToHex;

struct Rig {
    Responder responder{test::MakeSetup()};
    Time now{};
    Link link{1, Framing::Bytes, responder, now};
    explicit Rig(const SasView& view = test::MakeView()) {
        responder.Update(view);
        Send("80");
    }
    std::string Send(const std::string& hex) {
        std::vector<RxByte> rx;
        for (uint8_t b : Hex(hex)) rx.push_back({b, false});
        std::vector<TxMessage> out;
        now += 1ms;
        link.Receive(rx.data(), rx.size(), now, out);
        std::string text;
        for (const TxMessage& m : out) text += ToHex(m.bytes);
        return text;
    }
};

TEST(Responder, EveryLongPollByteForByte) {
    for (const PollCase& c : kPolls) {
        Rig rig;
        EXPECT_EQ(rig.Send(c.poll), c.answer) << c.name;
        std::vector<uint8_t> answer = Hex(c.answer);
        if (answer.size() > 2) {
            EXPECT_TRUE(CrcMatches(answer.data(), answer.size())) << c.name;
        }
    }
}

// A poll with any one byte damaged is not answered, nor confused with
// another (a damaged CRC, or a read poll turned into another known poll,
// is the only way to get an answer, and then it is the other poll's).
TEST(Responder, DamagedPollsGetNoAnswer) {
    for (const PollCase& c : kPolls) {
        std::vector<uint8_t> poll = Hex(c.poll);
        if (!ShapeOf(poll[1]) || ShapeOf(poll[1])->form == PollForm::Read) continue;
        for (size_t i = 1; i < poll.size(); ++i) {
            std::vector<uint8_t> bad = poll;
            bad[i] ^= 0x04;
            Rig rig;
            std::string answer = rig.Send(ToHex(bad));
            if (!ShapeOf(bad[1]) || ShapeOf(bad[1])->form != PollForm::Read) {
                EXPECT_EQ(answer, "") << c.name << " byte " << i;
            }
        }
    }
}

TEST(Responder, BusyUntilTheMachinePublishes) {
    Responder responder(test::MakeSetup());
    Link link(1, Framing::Bytes, responder, Time{});
    std::vector<RxByte> rx = {{0x80, false}, {0x01, false}, {0x1A, false}};
    std::vector<TxMessage> out;
    link.Receive(rx.data(), rx.size(), Time{}, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(ToHex(out[0].bytes), "01 00");
}

TEST(Responder, HostCommandsInTheOrderTheyCame) {
    Rig rig;
    rig.Send("01 01 51 08");
    rig.Send("01 07 67 6D");
    rig.Send("01 02 CA 3A");
    rig.Send("01 06 EE 7C");
    rig.Send("01 7F 01 02 20 27 03 04 05 FF 84");
    // The host's clock is the set one at once, before the machine applies it.
    EXPECT_EQ(rig.Send("01 7E"), ToHex([] {
                  std::vector<uint8_t> a = Hex("01 7E 01 02 20 27 03 04 05");
                  AppendCrc(a);
                  return a;
              }()));
    std::vector<SasCommand> commands = rig.responder.TakeFeedback().commands;
    ASSERT_EQ(commands.size(), 5u);
    EXPECT_EQ(commands[0].kind, SasCommandKind::DisablePlay);
    EXPECT_EQ(commands[1].kind, SasCommandKind::DisableBills);
    EXPECT_EQ(commands[2].kind, SasCommandKind::EnablePlay);
    EXPECT_EQ(commands[3].kind, SasCommandKind::EnableBills);
    EXPECT_EQ(commands[4].kind, SasCommandKind::SetClock);
    EXPECT_EQ(commands[4].clock, (DateTime{2027, 1, 2, 3, 4, 5}));
    EXPECT_EQ(commands[4].clockOffsetSeconds, 1798859045 - test::kWallSeconds);
    EXPECT_TRUE(rig.responder.TakeFeedback().commands.empty());
    // A repeated poll is a repeat, not a second command.
    rig.Send("01 01 51 08");
    rig.Send("01 01 51 08");
    EXPECT_EQ(rig.responder.TakeFeedback().commands.size(), 1u);
}

TEST(Responder, BroadcastSetsTheClockWithoutAnAnswer) {
    Rig rig;
    EXPECT_EQ(rig.Send("00 7F 01 02 20 27 03 04 05 02 C9"), "");
    std::vector<SasCommand> commands = rig.responder.TakeFeedback().commands;
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].clockOffsetSeconds, 1798859045 - test::kWallSeconds);
}

TEST(Responder, HandpayInformationAndRemoteReset) {
    SasView view = test::MakeView();
    view.handpay.pending = true;
    view.handpay.amountCents = 123456;
    view.exceptions.Post(0x51);
    Rig rig(view);
    EXPECT_EQ(rig.Send("01 1B"), [] {
        std::vector<uint8_t> a = Hex("01 1B 00 80 00 00 12 34 56 00 00 00");
        AppendCrc(a);
        return ToHex(a);
    }());
    EXPECT_TRUE(rig.responder.TakeFeedback().exceptions.handpayInfoRead);
    EXPECT_EQ(rig.Send("01 94 75 CB"), "01 94 00 E1 24");
    rig.Send("80");
    EXPECT_EQ(rig.Send("01 94 75 CB"), "01 94 00 E1 24");  // still under way: asked once
    std::vector<SasCommand> commands = rig.responder.TakeFeedback().commands;
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].kind, SasCommandKind::ResetHandpay);
    // The machine took it and paid: nothing pending any more.
    view.handpay.pending = false;
    view.commandsTaken = 1;
    rig.responder.Update(view);
    rig.Send("80");
    EXPECT_EQ(rig.Send("01 94 75 CB"), "01 94 02 F3 07");
    // A handpay the attendant's key could not reset now.
    view.handpay.pending = true;
    view.handpay.resettable = false;
    rig.responder.Update(view);
    rig.Send("80");
    EXPECT_EQ(rig.Send("01 94 75 CB"), "01 94 01 68 35");
    EXPECT_TRUE(rig.responder.TakeFeedback().commands.empty());
}

TEST(Responder, SelectedMetersFitTheLengthByte) {
    Rig rig;
    std::vector<uint8_t> poll = {0x01, 0x2F, 0xFF, 0x00, 0x00};
    for (int i = 0; i < 253; ++i) poll.push_back(i % 2 ? 0xA0 : 0x00);
    AppendCrc(poll);
    std::vector<uint8_t> answer = Hex(rig.Send(ToHex(poll)));
    ASSERT_GT(answer.size(), 5u);
    EXPECT_TRUE(CrcMatches(answer.data(), answer.size()));
    EXPECT_EQ(answer[2], answer.size() - 5);
    EXPECT_LE(answer[2], 255);
    EXPECT_GT(answer[2], 240);
}

TEST(Responder, CashlessMetersAreFiveBytesOfCents) {
    SasView view = test::MakeView();
    view.meters.aftCashableInCents = 123456789012;
    view.meters.aftCashableInCount = 3;
    view.meters.aftCashableOutCents = 5000;
    view.meters.aftCashableOutCount = 1;
    Rig rig(view);
    // 123456789012 cents in ten digits: the leading 12 rolls over.
    std::vector<uint8_t> poll = Hex("01 2F 06 00 00 A0 A1 B8 B9 A0 39");
    std::vector<uint8_t> expected = Hex("01 2F 18 00 00 A0 34 56 78 90 12 A1 00 00 00 03 B8 00 00 00 50 00 B9 00 00 00 01 F9 81");
    EXPECT_EQ(rig.Send(ToHex(poll)), ToHex(expected));
}

}  // namespace
}  // namespace korvath::sas
