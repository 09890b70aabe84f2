// A session on the casino floor for the tests: a host of our own on the
// other end of a pseudo-terminal, and the session it talks to, ticked by
// the test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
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

namespace korvath::floortest {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

constexpr uint8_t kAddress = 1;

inline Bytes WithCrc(Bytes b) {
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

    // extra: more of the link's settings (the cashless transfers).
    void Boot(const std::function<void(FloorLinkSetup&)>& extra = {}) {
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
        if (extra) extra(setup);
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

}  // namespace korvath::floortest
