// The exception queue: order, overflow, the handpay exceptions, what the
// host's acknowledgements do, and the bytes kept in the state file.
#include <gtest/gtest.h>

#include "Fixture.h"
#include "sas/ExceptionQueue.h"
#include "sas/Link.h"
#include "sas/Poll.h"
#include "sas/Responder.h"

namespace korvath::sas {
namespace {

using namespace std::chrono_literals;

std::vector<uint8_t> Codes(const ExceptionQueue& q) {
    std::vector<uint8_t> codes;
    for (const PendingException& e : q.Pending()) codes.push_back(e.code);
    return codes;
}

TEST(ExceptionQueue, KeepsOrderAndDropsTheOldestWith70) {
    ExceptionQueue q;
    EXPECT_GE(ExceptionQueue::kCapacity, 20u);
    q.Post(exc::kNone);
    EXPECT_TRUE(q.Pending().empty());
    for (size_t i = 0; i < ExceptionQueue::kCapacity; ++i) q.Post(static_cast<uint8_t>(0x7E + i % 2));
    EXPECT_EQ(q.QueuedCount(), ExceptionQueue::kCapacity);
    EXPECT_EQ(Codes(q).front(), 0x7E);
    q.Post(0x49);
    q.Post(0x4C);
    std::vector<uint8_t> codes = Codes(q);
    ASSERT_EQ(codes.size(), ExceptionQueue::kCapacity + 1);
    EXPECT_EQ(codes[0], exc::kBufferOverflow);  // reported first, once
    EXPECT_EQ(codes[1], 0x7E);                  // the two oldest (7E 7F) went
    EXPECT_EQ(codes[codes.size() - 2], 0x49);
    EXPECT_EQ(codes.back(), 0x4C);
    q.Acknowledge(q.Pending()[0].id);
    EXPECT_EQ(Codes(q)[0], 0x7E);
}

TEST(ExceptionQueue, HandpayComesFirstAndLeavesWhenAcknowledgedAndRead) {
    ExceptionQueue q;
    q.Post(exc::kGameStarted);
    q.Post(exc::kHandpayPending);
    EXPECT_EQ(Codes(q), (std::vector<uint8_t>{0x51, 0x7E}));
    uint32_t handpay = q.Pending()[0].id;
    q.Acknowledge(handpay);
    EXPECT_EQ(Codes(q), (std::vector<uint8_t>{0x51, 0x7E}));  // 1B not read yet
    q.HandpayInfoRead();
    EXPECT_EQ(Codes(q), (std::vector<uint8_t>{0x7E}));
    // Read first, acknowledged after: the same.
    q.Post(exc::kHandpayPending);
    q.HandpayInfoRead();
    EXPECT_EQ(Codes(q)[0], 0x51);
    q.Acknowledge(q.Pending()[0].id);
    EXPECT_EQ(Codes(q), (std::vector<uint8_t>{0x7E}));
    // A reset withdraws a pending 51.
    q.Post(exc::kHandpayPending);
    q.Post(exc::kHandpayReset);
    EXPECT_EQ(Codes(q), (std::vector<uint8_t>{0x52, 0x7E}));
}

TEST(ExceptionQueue, SerialisesAndRestores) {
    ExceptionQueue q;
    for (int i = 0; i < 40; ++i) q.Post(static_cast<uint8_t>(0x7E + i % 2));
    q.Post(exc::kHandpayPending);
    q.Acknowledge(q.Pending()[0].id);
    std::vector<uint8_t> bytes = q.Serialise();
    std::optional<ExceptionQueue> back = ExceptionQueue::Restore(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, q);
    // The restored queue goes on with new ids, not reused ones.
    back->Post(0x49);
    q.Post(0x49);
    EXPECT_EQ(back->Pending().back().id, q.Pending().back().id);

    std::string why;
    auto rejects = [&](std::vector<uint8_t> b, const char* what) {
        EXPECT_FALSE(ExceptionQueue::Restore(b, &why)) << what;
        EXPECT_FALSE(why.empty()) << what;
    };
    rejects({}, "empty");
    rejects(std::vector<uint8_t>(bytes.begin(), bytes.end() - 1), "truncated");
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    rejects(longer, "overlong");
    std::vector<uint8_t> version = bytes;
    version[4] = 99;
    rejects(version, "unknown version");
    std::vector<uint8_t> count = bytes;
    count[22] = 255;  // a count that lies
    rejects(count, "count over the capacity");
    std::vector<uint8_t> magic = bytes;
    magic[0] = 'X';
    rejects(magic, "not a queue");
}

// The machine and the link as they run: the machine posts and saves, the
// link reports and hands back the acknowledgements, which the machine
// applies at its next tick.
struct Floor {
    int64_t wall = test::kWallSeconds;
    Responder responder{test::MakeSetup(&wall)};
    Time now{};
    Link link{1, Framing::Bytes, responder, now};
    SasView view = test::MakeView();

    Floor() {
        Tick();
        Poll();  // up, past the start-up chirp, nothing to report
    }
    void Tick() {
        SasFeedback fb = responder.TakeFeedback();
        ExceptionReporter::Apply(fb.exceptions, view.exceptions);
        responder.Update(view);
    }
    // One general poll of this machine, after a synchroniser.
    uint8_t Poll(Duration after = 10ms) {
        now += after;
        std::vector<RxByte> rx = {{0x80, false}, {0x81, false}};
        std::vector<TxMessage> out;
        link.Receive(rx.data(), rx.size(), now, out);
        return out.empty() ? 0xEE : out.back().bytes[0];
    }
};

TEST(ExceptionReporter, ReportsInOrderAndEachOnceAcknowledged) {
    Floor f;
    for (uint8_t code : {0x17, 0x7E, 0x49, 0x7F}) f.view.exceptions.Post(code);
    f.Tick();
    std::vector<uint8_t> got;
    for (int i = 0; i < 6; ++i) {
        got.push_back(f.Poll());
        if (i == 2) f.Tick();  // the machine applies what it got so far
    }
    EXPECT_EQ(got, (std::vector<uint8_t>{0x17, 0x7E, 0x49, 0x7F, 0x00, 0x00}));
    f.Tick();
    EXPECT_TRUE(f.view.exceptions.Pending().empty());
}

TEST(ExceptionReporter, AnUnacknowledgedExceptionIsReportedAgain) {
    Floor f;
    f.view.exceptions.Post(0x7E);
    f.Tick();
    f.now += 10ms;
    std::vector<RxByte> sync = {{0x80, false}}, poll = {{0x81, false}};
    std::vector<TxMessage> out;
    f.link.Receive(sync.data(), 1, f.now, out);
    f.link.Receive(poll.data(), 1, f.now, out);
    f.link.Receive(poll.data(), 1, f.now, out);  // the host asks again
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].bytes[0], 0x7E);
    // The link is lost before the acknowledgement: reported again later.
    f.link.PortLost(f.now);
    f.Tick();
    EXPECT_EQ(f.Poll(), 0x7E);
    EXPECT_EQ(f.Poll(), 0x00);
}

TEST(ExceptionReporter, HandpayRepeatsEvery15SecondsUntil1BIsRead) {
    Floor f;
    f.view.handpay.pending = true;
    f.view.handpay.amountCents = 5000;
    f.view.exceptions.Post(0x51);
    f.view.exceptions.Post(0x7E);
    f.Tick();
    EXPECT_EQ(f.Poll(), 0x51);
    EXPECT_EQ(f.Poll(), 0x7E);
    EXPECT_EQ(f.Poll(), 0x00);
    f.Tick();
    EXPECT_EQ(f.Poll(14s), 0x00);
    EXPECT_EQ(f.Poll(1s), 0x51);  // 15 s after its acknowledgement
    EXPECT_EQ(f.Poll(), 0x00);
    EXPECT_EQ(f.Poll(15s), 0x51);
    // The host reads 1B: no more repeats.
    std::vector<RxByte> rx = {{0x01, false}, {0x1B, false}};
    std::vector<TxMessage> out;
    f.link.Receive(rx.data(), rx.size(), f.now, out);
    f.Tick();
    EXPECT_EQ(f.Poll(20s), 0x00);
    EXPECT_TRUE(f.view.exceptions.Pending().empty());
    // The attendant pays: 52 is reported once.
    f.view.handpay.pending = false;
    f.view.exceptions.Post(0x52);
    f.Tick();
    EXPECT_EQ(f.Poll(), 0x52);
    EXPECT_EQ(f.Poll(), 0x00);
}

TEST(ExceptionReporter, AKilledMachineReportsWhatItHadSavedAgain) {
    Floor f;
    for (uint8_t code : {0x7E, 0x7F, 0x49}) f.view.exceptions.Post(code);
    f.Tick();
    std::vector<uint8_t> saved = f.view.exceptions.Serialise();  // the tick's save
    EXPECT_EQ(f.Poll(), 0x7E);
    EXPECT_EQ(f.Poll(), 0x7F);  // acknowledged on the link, never applied: killed
    Floor restarted;
    restarted.view.exceptions = *ExceptionQueue::Restore(saved);
    restarted.Tick();
    std::vector<uint8_t> got;
    for (int i = 0; i < 4; ++i) got.push_back(restarted.Poll());
    EXPECT_EQ(got, (std::vector<uint8_t>{0x7E, 0x7F, 0x49, 0x00}));  // sent twice, none lost
}

}  // namespace
}  // namespace korvath::sas
