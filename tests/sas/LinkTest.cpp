// The link state machine: synchronisation, chirps, link loss, the implied
// acknowledgement and the repeat, CRC checks, busy answers.
#include <gtest/gtest.h>

#include "Fixture.h"
#include "sas/Crc16.h"
#include "sas/Link.h"

namespace korvath::sas {
namespace {

using namespace std::chrono_literals;
using test::Hex;
using test::ToHex;

// Answers general polls with 0x40 + a count of the general polls it was
// asked, long polls with "a cmd n" (n: the calls so far), and records the
// acknowledgements.
struct CountingHandler : PollHandler {
    int generalPolls = 0, longPolls = 0, acks = 0, lost = 0;
    bool busy = false, silent = false;
    std::vector<std::string> broadcasts;
    Answer GeneralPoll(Time) override { return Answer{{static_cast<uint8_t>(0x40 + ++generalPolls)}, false}; }
    std::optional<Answer> LongPoll(const std::vector<uint8_t>& poll, Time) override {
        ++longPolls;
        if (silent) return std::nullopt;
        if (busy) return Answer{{poll[0], 0x00}, true};
        std::vector<uint8_t> out{poll[0], poll[1], static_cast<uint8_t>(longPolls)};
        AppendCrc(out);
        return Answer{out, false};
    }
    void Broadcast(const std::vector<uint8_t>& poll, Time) override { broadcasts.push_back(ToHex(poll)); }
    void Acknowledged(Time) override { ++acks; }
    void Unacknowledged() override { ++lost; }
};

struct LinkRig {
    CountingHandler handler;
    Time now{};
    Link link{1, Framing::Bytes, handler, now};

    // The start-up chirp is left out unless asked for.
    explicit LinkRig(bool keepStartChirp = false) {
        if (!keepStartChirp) AdvanceTo(0ms);
    }

    // Sends the bytes at the current time; returns what the link sent.
    std::vector<std::string> Send(const std::string& hex) {
        std::vector<uint8_t> bytes = Hex(hex);
        std::vector<RxByte> rx;
        for (uint8_t b : bytes) rx.push_back({b, false});
        std::vector<TxMessage> out;
        link.Receive(rx.data(), rx.size(), now, out);
        return Texts(out);
    }
    std::vector<std::string> AdvanceTo(Duration since) {
        now = Time{} + since;
        std::vector<TxMessage> out;
        link.Advance(now, out);
        return Texts(out);
    }
    static std::vector<std::string> Texts(const std::vector<TxMessage>& out) {
        std::vector<std::string> texts;
        for (const TxMessage& m : out) texts.push_back((m.wakeup ? "*" : "") + ToHex(m.bytes));
        return texts;
    }
};

using Sent = std::vector<std::string>;

TEST(Link, ChirpsAfterStartUpAndAnswersOnlyOnceSynchronised) {
    LinkRig r(true);
    EXPECT_EQ(r.AdvanceTo(0ms), Sent{"*01"});
    EXPECT_EQ(r.AdvanceTo(150ms), Sent{});
    EXPECT_EQ(r.AdvanceTo(200ms), Sent{"*01"});
    EXPECT_EQ(r.Send("01 1A"), Sent{});  // no rhythm seen yet
    EXPECT_FALSE(r.link.Synchronised());
    EXPECT_EQ(r.AdvanceTo(400ms), Sent{"*01"});
    EXPECT_EQ(r.Send("80"), Sent{});  // a general poll of another address
    EXPECT_TRUE(r.link.Synchronised());
    EXPECT_FALSE(r.link.Up());
    r.AdvanceTo(410ms);
    EXPECT_EQ(r.Send("01 1A").size(), 1u);
    EXPECT_TRUE(r.link.Up());
    EXPECT_EQ(r.AdvanceTo(600ms), Sent{});  // polled: no more chirps
    EXPECT_EQ(r.AdvanceTo(5409ms), Sent{});
    EXPECT_TRUE(r.link.Up());
    EXPECT_EQ(r.AdvanceTo(5410ms), Sent{"*01"});  // 5 s unpolled: down, chirping
    EXPECT_FALSE(r.link.Up());
    EXPECT_EQ(r.AdvanceTo(5610ms), Sent{"*01"});
    EXPECT_EQ(r.Send("81"), Sent{"41"});  // no new synchronisation needed after start-up
    EXPECT_TRUE(r.link.Up());
}

TEST(Link, AGeneralPollOfItsOwnAddressSynchronises) {
    LinkRig r;
    EXPECT_EQ(r.Send("81"), Sent{"41"});
    EXPECT_TRUE(r.link.Up());
}

TEST(Link, TheSamePollAgainGetsTheSameAnswerAndADifferentOneAcknowledges) {
    LinkRig r;
    EXPECT_EQ(r.Send("81"), Sent{"41"});
    EXPECT_EQ(r.Send("81"), Sent{"41"});  // repeat: the host did not get it
    EXPECT_EQ(r.handler.generalPolls, 1);
    EXPECT_EQ(r.handler.acks, 0);
    EXPECT_EQ(r.Send("80"), Sent{});  // the synchroniser acknowledges
    EXPECT_EQ(r.handler.acks, 1);
    EXPECT_EQ(r.Send("81"), Sent{"42"});
    Sent first = r.Send("01 1A");  // a long poll acknowledges the exception
    EXPECT_EQ(r.handler.acks, 2);
    EXPECT_EQ(r.Send("01 1A"), first);
    EXPECT_EQ(r.handler.longPolls, 1);
    EXPECT_EQ(r.link.Counters().repeated, 2u);
    r.Send("82");
    EXPECT_EQ(r.handler.acks, 3);
    EXPECT_NE(r.Send("01 1A"), first);  // after another poll it is asked afresh
}

TEST(Link, PollsOfOtherAddressesAreNotAnswered) {
    LinkRig r;
    EXPECT_EQ(r.Send("82"), Sent{});
    EXPECT_EQ(r.Send("02 1A"), Sent{});
    EXPECT_EQ(r.Send("7F 1A"), Sent{});
    EXPECT_EQ(r.Send("FF"), Sent{});  // the general poll of address 127
    EXPECT_EQ(r.handler.generalPolls + r.handler.longPolls, 0);
    EXPECT_EQ(r.Send("81"), Sent{"41"});
}

TEST(Link, NoChirpAheadOfTheAnswerToAPollThatEndsTheSilence) {
    LinkRig r;
    r.Send("81");
    r.now = Time{} + 6s;  // down by now, a chirp due
    EXPECT_EQ(r.Send("80 81"), Sent{"42"});
    EXPECT_TRUE(r.link.Up());
}

TEST(Link, ABadCrcIsNeitherAnsweredNorAnAcknowledgement) {
    LinkRig r;
    r.Send("80");
    Sent answer = r.Send("01 21 00 00 5C 45");
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(r.Send("01 21 00 00 5C 46"), Sent{});
    EXPECT_EQ(r.Send("01 21 00 01 5C 45"), Sent{});
    EXPECT_EQ(r.link.Counters().badCrc, 2u);
    EXPECT_EQ(r.handler.acks, 0);
    EXPECT_EQ(r.Send("01 21 00 00 5C 45"), answer);  // still the repeat of the first
    EXPECT_EQ(r.handler.longPolls, 1);
}

TEST(Link, BusyIsWorkedOutAgainAndAnUnansweredPollStillAcknowledges) {
    LinkRig r;
    r.Send("80");
    r.handler.busy = true;
    EXPECT_EQ(r.Send("01 1A"), Sent{"01 00"});
    EXPECT_EQ(r.Send("01 1A"), Sent{"01 00"});
    EXPECT_EQ(r.handler.longPolls, 2);
    r.handler.busy = false;
    EXPECT_EQ(r.Send("81"), Sent{"41"});
    r.handler.silent = true;
    EXPECT_EQ(r.Send("01 0E 01 45 D1"), Sent{});  // no answer, but a different poll
    EXPECT_EQ(r.handler.acks, 1);
    EXPECT_EQ(r.link.Counters().unanswered, 1u);
}

TEST(Link, BroadcastsReachTheHandlerWithAGoodCrcOnly) {
    LinkRig r;
    std::vector<uint8_t> poll = Hex("00 7F 01 02 20 27 03 04 05");
    AppendCrc(poll);
    EXPECT_EQ(r.Send(ToHex(poll)), Sent{});
    poll.back() ^= 1;
    EXPECT_EQ(r.Send(ToHex(poll)), Sent{});
    EXPECT_EQ(r.handler.broadcasts, (std::vector<std::string>{"00 7F 01 02 20 27 03 04 05 02 C9"}));
    EXPECT_TRUE(r.link.Synchronised());
}

TEST(Link, ALostPortLosesTheAnswerAndChirps) {
    LinkRig r;
    EXPECT_EQ(r.Send("81"), Sent{"41"});
    r.now += 10ms;
    r.link.PortLost(r.now);
    EXPECT_EQ(r.handler.lost, 1);
    EXPECT_FALSE(r.link.Up());
    EXPECT_EQ(r.AdvanceTo(10ms), Sent{"*01"});
    EXPECT_EQ(r.Send("81"), Sent{"42"});  // asked afresh, not a repeat
}

TEST(Link, NoChirpIntoAMessageBeingReceived) {
    LinkRig r;
    r.AdvanceTo(0ms);
    r.now = Time{} + 199ms;
    r.Send("01 2F");
    EXPECT_EQ(r.AdvanceTo(200ms), Sent{});
    EXPECT_EQ(r.AdvanceTo(400ms), Sent{"*01"});  // the partial frame has timed out
}

TEST(Link, DeadlineIsTheNextChirpOrTheLinkLoss) {
    LinkRig r;
    r.AdvanceTo(0ms);
    EXPECT_EQ(r.link.Deadline(), Time{} + 200ms);
    r.now = Time{} + 50ms;
    r.Send("81");
    EXPECT_EQ(r.link.Deadline(), Time{} + 5050ms);
}

}  // namespace
}  // namespace korvath::sas
