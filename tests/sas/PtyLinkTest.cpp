// A host of our own over a pseudo-terminal, talking to the link's thread
// while a stand-in for the machine publishes a view after each "tick" and
// applies what the link hands back.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <random>
#include <thread>

#include "Fixture.h"
#include "PollTable.h"
#include "PtyHost.h"
#include "sas/Crc16.h"
#include "sas/LinkThread.h"
#include "sas/Poll.h"

namespace korvath::sas {
namespace {

using namespace std::chrono_literals;
using test::Hex;
using test::PtyHost;
using test::ToHex;

// The machine's side of the exchange: every few milliseconds it takes the
// feedback, applies it, and publishes.
class StandIn {
public:
    explicit StandIn(LinkThread& link) : link_(link) {
        view_ = test::MakeView();
        thread_ = std::thread([this] {
            while (!stop_) {
                Tick();
                std::this_thread::sleep_for(2ms);
            }
        });
    }
    ~StandIn() {
        stop_ = true;
        thread_.join();
    }
    template <class F>
    void Change(F f) {
        std::lock_guard lock(mutex_);
        f(view_);
    }
    SasView Copy() {
        std::lock_guard lock(mutex_);
        return view_;
    }
    std::vector<SasCommand> Commands() {
        std::lock_guard lock(mutex_);
        return commands_;
    }

private:
    void Tick() {
        SasFeedback fb = link_.Take();
        std::lock_guard lock(mutex_);
        for (const SasCommand& c : fb.commands) {
            commands_.push_back(c);
            ++view_.commandsTaken;
            switch (c.kind) {
                case SasCommandKind::DisablePlay: view_.playDisabled = true; break;
                case SasCommandKind::EnablePlay: view_.playDisabled = false; break;
                case SasCommandKind::DisableBills: view_.billsDisabled = true; break;
                case SasCommandKind::EnableBills: view_.billsDisabled = false; break;
                case SasCommandKind::ResetHandpay:
                    if (view_.handpay.pending) {
                        view_.handpay.pending = false;
                        view_.exceptions.Post(exc::kHandpayReset);
                    }
                    break;
                case SasCommandKind::SetClock: view_.clockOffsetSeconds = c.clockOffsetSeconds; break;
            }
        }
        ExceptionReporter::Apply(fb.exceptions, view_.exceptions);
        ++view_.tick;
        link_.Publish(view_);
    }

    LinkThread& link_;
    std::mutex mutex_;
    SasView view_;
    std::vector<SasCommand> commands_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

LinkThreadSetup ThreadSetup(const std::string& port, FramingChoice framing = FramingChoice::Auto) {
    LinkThreadSetup s;
    s.config.port = port;
    s.config.address = 1;
    s.config.serial = "KV-0042";
    s.config.framing = framing;
    s.rom = test::MakeRom();
    s.wallClock = [] { return test::kWallSeconds; };
    s.reopenInterval = 50ms;
    return s;
}

// Sends a poll after a synchroniser and reads the answer of the expected
// length (or, for none, anything that comes within a while).
std::string Exchange(PtyHost& host, const std::string& poll, size_t answerBytes) {
    host.Send(Hex("80"));
    host.Send(Hex(poll));
    std::vector<uint8_t> got = answerBytes ? host.Receive(answerBytes, 2000ms) : host.ReceiveFor(60ms);
    return ToHex(got);
}

// Waits for the start-up chirp and synchronises.
void BringUp(PtyHost& host, LinkThread& link) {
    std::vector<uint8_t> chirp = host.Receive(1, 3000ms);
    ASSERT_EQ(ToHex(chirp), "01");
    for (int i = 0; i < 200 && !link.Status().up; ++i) {
        host.Send(Hex("80 81"));
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(link.Status().up);
    host.ReceiveFor(50ms);  // chirps and answers so far
}

TEST(PtyLink, ChirpsSynchronisesAndAnswersEveryLongPoll) {
    PtyHost host;
    LinkThread link(ThreadSetup(host.Path()));
    link.Start();
    StandIn machine(link);
    BringUp(host, link);
    EXPECT_EQ(link.Status().framing, Framing::Bytes);  // a pty keeps no mark/space parity
    for (const test::PollCase& c : test::kPolls) {
        size_t n = Hex(c.answer).size();
        if (std::string(c.name) == "set date and time") continue;  // would change the row after
        EXPECT_EQ(Exchange(host, c.poll, n), c.answer) << c.name;
    }
    EXPECT_EQ(link.Status().counters.badCrc, 0u);
    link.Stop();
}

TEST(PtyLink, DisableEnableAndTheClockReachTheMachine) {
    PtyHost host;
    LinkThread link(ThreadSetup(host.Path()));
    link.Start();
    StandIn machine(link);
    BringUp(host, link);
    EXPECT_EQ(Exchange(host, "01 01 51 08", 1), "01");
    for (int i = 0; i < 200 && !machine.Copy().playDisabled; ++i) std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(machine.Copy().playDisabled);
    EXPECT_EQ(Exchange(host, "01 07 67 6D", 1), "01");
    EXPECT_EQ(Exchange(host, "01 02 CA 3A", 1), "01");
    for (int i = 0; i < 200 && machine.Copy().playDisabled; ++i) std::this_thread::sleep_for(5ms);
    EXPECT_FALSE(machine.Copy().playDisabled);
    EXPECT_TRUE(machine.Copy().billsDisabled);
    EXPECT_EQ(Exchange(host, "01 7F 01 02 20 27 03 04 05 FF 84", 1), "01");
    std::vector<uint8_t> now = Hex("01 7E 01 02 20 27 03 04 05");
    AppendCrc(now);
    EXPECT_EQ(Exchange(host, "01 7E", now.size()), ToHex(now));
    for (int i = 0; i < 200 && machine.Commands().size() < 4; ++i) std::this_thread::sleep_for(5ms);
    link.Stop();
    std::vector<SasCommand> commands = machine.Commands();
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[3].clockOffsetSeconds, 1798859045 - test::kWallSeconds);
    EXPECT_EQ(link.Status().commandsReceived, 4u);
}

TEST(PtyLink, ExceptionsInOrderAndTheHandpayUntilReset) {
    PtyHost host;
    LinkThread link(ThreadSetup(host.Path()));
    link.Start();
    StandIn machine(link);
    BringUp(host, link);
    const std::vector<uint8_t> posted = {0x17, 0x7E, 0x49, 0x7F, 0x7E, 0x4C, 0x7F};
    machine.Change([&](SasView& v) {
        for (uint8_t code : posted) v.exceptions.Post(code);
        v.handpay.pending = true;
        v.handpay.amountCents = 2500;
        v.exceptions.Post(exc::kHandpayPending);
    });
    std::this_thread::sleep_for(20ms);
    std::vector<uint8_t> got;
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (got.size() < posted.size() + 1 && std::chrono::steady_clock::now() < deadline) {
        std::vector<uint8_t> b = Hex(Exchange(host, "81", 1));
        if (!b.empty() && b[0] != 0) got.push_back(b[0]);
    }
    std::vector<uint8_t> expected = {0x51};
    expected.insert(expected.end(), posted.begin(), posted.end());
    EXPECT_EQ(got, expected);
    std::vector<uint8_t> info = Hex("01 1B 00 80 00 00 00 25 00 00 00 00");
    AppendCrc(info);
    EXPECT_EQ(Exchange(host, "01 1B", info.size()), ToHex(info));
    EXPECT_EQ(Exchange(host, "01 94 75 CB", 5), "01 94 00 E1 24");
    // The machine pays and reports 52; 94 then finds nothing pending.
    std::vector<uint8_t> after;
    deadline = std::chrono::steady_clock::now() + 5s;
    while (after.empty() && std::chrono::steady_clock::now() < deadline) {
        std::vector<uint8_t> b = Hex(Exchange(host, "81", 1));
        if (!b.empty() && b[0] != 0) after.push_back(b[0]);
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_EQ(after, std::vector<uint8_t>{0x52});
    EXPECT_EQ(Exchange(host, "01 94 75 CB", 5), "01 94 02 F3 07");
    EXPECT_EQ(Exchange(host, "81", 1), "00");  // acknowledges the 52
    link.Stop();
    for (int i = 0; i < 400 && !machine.Copy().exceptions.Pending().empty(); ++i) std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(machine.Copy().exceptions.Pending().empty());
}

TEST(PtyLink, ByteStormsAndBadFramesMoveNothing) {
    PtyHost host;
    LinkThread link(ThreadSetup(host.Path()));
    link.Start();
    StandIn machine(link);
    BringUp(host, link);
    std::mt19937 random(11);
    std::vector<uint8_t> storm(1 << 16);
    for (uint8_t& b : storm) b = static_cast<uint8_t>(random());
    // Ones and zeros followed by commands that would move something, with
    // wrong CRCs; truncated frames; a length byte of 255 that lies.
    for (const char* bad : {"01 01 51 09", "01 94 75 CC", "01 02 CA", "01 2F FF 00 00 00", "00 7F 01 02 20 27 03 04 05 02 C8",
                            "01 7F 01 02 20 27 03 04", "01 73 FF 01"}) {
        std::vector<uint8_t> b = Hex(bad);
        storm.insert(storm.begin() + static_cast<long>(random() % storm.size()), b.begin(), b.end());
    }
    for (size_t at = 0; at < storm.size(); at += 4096) {
        host.Send(std::vector<uint8_t>(storm.begin() + static_cast<long>(at),
                                       storm.begin() + static_cast<long>(std::min(storm.size(), at + 4096))));
        host.ReceiveFor(1ms);
    }
    host.ReceiveFor(200ms);  // whatever the storm was answered
    std::vector<uint8_t> credits = Hex("01 1A 00 01 23 45");
    AppendCrc(credits);
    EXPECT_EQ(Exchange(host, "01 1A", credits.size()), ToHex(credits));
    link.Stop();
    for (const SasCommand& c : machine.Commands())
        EXPECT_NE(c.kind, SasCommandKind::ResetHandpay) << "a storm reset a handpay";
    EXPECT_GT(link.Status().counters.badCrc, 0u);
}

TEST(PtyLink, AHostPollingEveryMillisecond) {
    PtyHost host;
    LinkThread link(ThreadSetup(host.Path()));
    link.Start();
    StandIn machine(link);
    BringUp(host, link);
    std::atomic<bool> done{false};
    std::vector<uint8_t> answers;
    std::thread reader([&] {
        while (!done) {
            std::vector<uint8_t> b = host.ReceiveFor(20ms);
            answers.insert(answers.end(), b.begin(), b.end());
        }
    });
    int polls = 0;
    auto end = std::chrono::steady_clock::now() + 1500ms;
    while (std::chrono::steady_clock::now() < end) {
        host.Send(Hex(polls % 2 ? "01 1A" : "01 20"));
        ++polls;
        std::this_thread::sleep_for(1ms);
    }
    std::this_thread::sleep_for(100ms);
    done = true;
    reader.join();
    link.Stop();
    // Every answer is whole and right; almost every poll got one (two
    // different polls alternate, so none is taken for a repeat).
    size_t whole = 0;
    for (size_t at = 0; at + 8 <= answers.size(); at += 8) {
        std::vector<uint8_t> one(answers.begin() + static_cast<long>(at), answers.begin() + static_cast<long>(at) + 8);
        ASSERT_TRUE(CrcMatches(one.data(), one.size())) << ToHex(one);
        ASSERT_EQ(one[0], 0x01);
        ++whole;
    }
    EXPECT_EQ(answers.size() % 8, 0u);
    EXPECT_GE(whole, static_cast<size_t>(polls) * 9 / 10) << polls << " polls";
}

TEST(PtyLink, APortThatGoesAwayAndComesBack) {
    PtyHost host;
    LinkThread link(ThreadSetup(host.Path()));
    link.Start();
    StandIn machine(link);
    BringUp(host, link);
    EXPECT_EQ(link.Status().portOpens, 1u);
    host.Close();
    for (int i = 0; i < 300 && link.Status().portOpen; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(link.Status().portOpen);
    EXPECT_FALSE(link.Status().up);
    EXPECT_NE(link.Status().portError, "");
    host.Open();
    BringUp(host, link);  // chirps again, then answers
    std::vector<uint8_t> credits = Hex("01 1A 00 01 23 45");
    AppendCrc(credits);
    EXPECT_EQ(Exchange(host, "01 1A", credits.size()), ToHex(credits));
    EXPECT_EQ(link.Status().portOpens, 2u);
    link.Stop();
}

TEST(PtyLink, UartFramingNeedsAPortWithMarkSpaceParity) {
    PtyHost host;
    LinkThread link(ThreadSetup(host.Path(), FramingChoice::Uart));
    link.Start();
    for (int i = 0; i < 300 && link.Status().portError.empty(); ++i) std::this_thread::sleep_for(10ms);
    LinkStatus s = link.Status();
    EXPECT_FALSE(s.portOpen);
    EXPECT_NE(s.portError.find("mark/space"), std::string::npos) << s.portError;
    link.Stop();
}

TEST(PtyLink, NoPortIsReportedAndRetried) {
    LinkThread link(ThreadSetup("/nonexistent/korvath-port"));
    link.Start();
    for (int i = 0; i < 300 && link.Status().portError.empty(); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_NE(link.Status().portError.find("/nonexistent/korvath-port"), std::string::npos);
    link.Publish(test::MakeView());  // never blocks, with or without a port
    link.Stop();
    link.Stop();
}

}  // namespace
}  // namespace korvath::sas
