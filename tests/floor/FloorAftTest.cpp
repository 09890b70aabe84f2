// Cashless transfers in the machine, over a pseudo-terminal: our host
// registers the machine, locks it, moves money onto it, the player plays,
// the money goes back, the host interrogates; each refusal with its status;
// a repeated transaction ID, across a restart too; a transfer while a game
// runs; a lock that times out; the cash-out to the host and its fallback to
// the attendant; the machine's clock of both; a lock and a cash-out across a
// restart; the transfers in the recall of the games around them. After
// each, the audit's books balance.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "audit/Auditor.h"
#include "core/CashMeters.h"
#include "state/StateKeeper.h"
#include "tests/aft/AftRig.h"
#include "tests/floor/FloorRig.h"
#include "tests/sas/Fixture.h"

namespace korvath {
namespace {

using namespace std::chrono_literals;
using aft::test::kAsset;
using aft::test::Request;
using floortest::Bytes;
using floortest::WithCrc;

class FloorAft : public floortest::FloorSession {
protected:
    // clock: the machine's clock of the link's timeouts; without it, the ticks'.
    void BootAft(uint64_t transferLimitCents = kFloorCreditLimitCents, bool hostCashout = false,
                 std::function<int64_t()> clock = {}) {
        Boot([&](FloorLinkSetup& s) {
            s.Config.asset = kAsset;
            s.Aft.enabled = true;
            s.Aft.transferLimitCents = transferLimitCents;
            s.Aft.hostCashout = hostCashout;
            s.MachineClockMs = clock;
        });
    }
    uint8_t LockStatus() { return Ask(WithCrc(sas::test::Hex("01 74 FF 00 00 00")))[7]; }
    // A synchroniser, the poll, and the whole answer of 72, 73 or 74.
    Bytes Ask(const Bytes& poll) {
        pty_.Send({0x80});
        pty_.Send(poll);
        Bytes head = pty_.Receive(3, 1000ms);
        if (head.size() < 3) return head;
        Bytes tail = pty_.Receive(head[2] + 2u, 1000ms);
        head.insert(head.end(), tail.begin(), tail.end());
        EXPECT_TRUE(sas::CrcMatches(head.data(), head.size())) << "answer to " << int(poll[1]);
        return head;
    }
    static Bytes Registration(uint8_t code, uint32_t asset = kAsset) {
        Bytes m{floortest::kAddress, 0x73, 0x1D, code};
        for (int i = 0; i < 4; ++i) m.push_back(static_cast<uint8_t>(asset >> (8 * i)));
        const aft::Key k = aft::test::TestKey();
        m.insert(m.end(), k.begin(), k.end());
        for (uint8_t b : {0x44, 0x33, 0x22, 0x11}) m.push_back(b);
        return WithCrc(m);
    }
    void Register() {
        Ask(Registration(0x00));
        Ask(Registration(0x01));
        Ticks(2);
        ASSERT_EQ(A().Floor.AftRegistration, aft::reg::kRegistered);
    }
    // The status of a 72 answer, and its transaction ID.
    static uint8_t Status(const Bytes& a) { return a.size() > 4 ? a[4] : 0xEE; }
    static std::string Id(const Bytes& a) {
        if (a.size() < 28 || a.size() < 28u + a[27]) return "";
        return std::string(a.begin() + 28, a.begin() + 28 + a[27]);
    }
    Bytes Interrogate(uint8_t index = 0) { return Ask(WithCrc({floortest::kAddress, 0x72, 0x02, 0xFF, index})); }
    // A transfer asked for and the ticks that apply it: the final answer.
    Bytes Transfer(const Request& r) {
        const Bytes first = Ask(r.Bytes());
        if (Status(first) != aft::status::kPending) return first;
        Ticks(2);
        return Interrogate();
    }
    static Request In(uint64_t cents, std::string id) {
        Request r;
        r.cashable = cents;
        r.id = std::move(id);
        return r;
    }
    static Request Out(uint64_t cents, std::string id) {
        Request r = In(cents, std::move(id));
        r.type = aft::type::kToHost;
        return r;
    }
    uint64_t Selected(uint8_t code) {
        const Bytes a = host_.LongPoll({floortest::kAddress, 0x2F, 0x03, 0x00, 0x00, code}, 3 + 2 + 1 + 5 + 2);
        if (a.size() != 13 || a[5] != code) return ~0ull;
        return sas::DecodeBcd(a.data() + 6, 5).value_or(~0ull);
    }
    void ExpectBooksBalance() {
        EXPECT_EQ(A().Locked, Lockup::none) << A().LockupText;
        EXPECT_EQ(CheckMeters(M(), A()), "");
        EXPECT_EQ(MoneyImbalance(M(), A().Floor.AftNetIn()), 0);
    }
    void Start(bool hostCashout = false, std::function<int64_t()> clock = {}) {
        BootAft(kFloorCreditLimitCents, hostCashout, std::move(clock));
        PlayOut();
        EXPECT_EQ(host_.FirstException(), 0x17);
        host_.Drain();
    }
};

TEST_F(FloorAft, RegisterLockTransferInPlayTransferOutInterrogate) {
    Start();
    Register();
    const Bytes lock = Ask(WithCrc(sas::test::Hex("01 74 00 03 10 00")));  // both ways, 10 s
    ASSERT_EQ(lock.size(), 40u);
    Ticks(1);
    EXPECT_EQ(Ask(WithCrc(sas::test::Hex("01 74 FF 00 00 00")))[7], aft::lock::kLocked);

    // Locked: no game starts, no bill is taken.
    const uint64_t games = A().Lifetime[Meter::games_played];
    const uint64_t bills = A().Lifetime[Meter::bills_in_count];
    Key(vkEnter);
    Key(vkC);
    Ticks(3);
    EXPECT_EQ(A().Lifetime[Meter::games_played], games);
    EXPECT_EQ(A().Lifetime[Meter::bills_in_count], bills);

    const int32_t before = M().Credit;
    const Bytes in = Transfer(In(10000, "TX1"));
    EXPECT_EQ(Status(in), aft::status::kFull);
    EXPECT_EQ(Id(in), "TX1");
    EXPECT_EQ(M().Credit, before + 1000) << "100.00 is 1000 tenths";
    EXPECT_EQ(A().Floor.AftInMoney, 1000u);
    EXPECT_EQ(A().Floor.AftInCount, 1u);
    EXPECT_EQ(Ask(WithCrc(sas::test::Hex("01 74 FF 00 00 00")))[7], aft::lock::kNotLocked) << "ends with the transfer";
    EXPECT_EQ(host_.Drain(), (Bytes{0x6D, 0x6F, 0x69}));
    ExpectBooksBalance();

    Key(vkEnter);
    PlayOut();
    EXPECT_EQ(host_.Drain(), (Bytes{0x7E, 0x7F}));
    ExpectBooksBalance();

    const uint64_t all = static_cast<uint64_t>(M().Credit) * 10;
    ASSERT_GT(all, 0u);
    const Bytes out = Transfer(Out(all, "TX2"));
    EXPECT_EQ(Status(out), aft::status::kFull);
    EXPECT_EQ(M().Credit, 0);
    EXPECT_EQ(A().Floor.AftOutMoney * 10, all);
    EXPECT_EQ(host_.Drain(), (Bytes{0x69}));
    ExpectBooksBalance();

    EXPECT_EQ(Id(Interrogate(1)), "TX1");
    EXPECT_EQ(Id(Interrogate(2)), "TX2");
    EXPECT_EQ(Status(Interrogate(3)), aft::status::kNoInfo);
    EXPECT_EQ(Selected(0xA0), 10000u);
    EXPECT_EQ(Selected(0xB8), all);
    EXPECT_EQ(host_.Meter(0x1A), 0u);
    // The events of the log say what moved.
    int ins = 0, outs = 0;
    for (const AuditEvent& e : A().Events) {
        ins += e.Code == EventCode::aft_in && e.Text == "TX1" && e.Amount == 1000;
        outs += e.Code == EventCode::aft_out && e.Text == "TX2";
    }
    EXPECT_EQ(ins, 1);
    EXPECT_EQ(outs, 1);
}

TEST_F(FloorAft, EachRefusalWithItsStatus) {
    Start();
    EXPECT_EQ(Status(Transfer(In(10000, "N1"))), aft::status::kNotRegistered);
    Register();
    Request restricted = In(10000, "R1");
    restricted.restricted = 500;
    EXPECT_EQ(Status(Transfer(restricted)), aft::status::kNotValidFunction);
    EXPECT_EQ(Status(Transfer(In(150, "W1"))), aft::status::kNotWholeCredits);
    EXPECT_EQ(Status(Transfer(In(kFloorCreditLimitCents, "L1"))), aft::status::kOverLimit) << "over the credit limit";
    Request key = In(10000, "K1");
    key.key[3] ^= 0xFF;
    EXPECT_EQ(Status(Transfer(key)), aft::status::kKeyMismatch);
    Request asset = In(10000, "A1");
    asset.asset = kAsset + 1;
    EXPECT_EQ(Status(Transfer(asset)), aft::status::kAssetMismatch);
    EXPECT_EQ(Status(Transfer(Out(static_cast<uint64_t>(M().Credit) * 10 + 100, "O1"))), aft::status::kNotValidAmount);
    const int32_t credit = M().Credit;
    EXPECT_EQ(A().Floor.AftInCount + A().Floor.AftOutCount, 0u);
    EXPECT_EQ(M().Credit, credit);

    // A transfer while a game runs.
    Key(vkEnter);
    ASSERT_NE(M().GameState, gsIdle);
    EXPECT_EQ(Status(Ask(In(10000, "G1").Bytes())), aft::status::kUnableNow);
    PlayOut();

    // Disabled by the host: unable too.
    host_.LongPoll({floortest::kAddress, 0x01}, 1);
    Ticks(2);
    EXPECT_EQ(Status(Transfer(In(10000, "D1"))), aft::status::kUnableNow);
    host_.LongPoll({floortest::kAddress, 0x02}, 1);
    Ticks(2);
    ExpectBooksBalance();
}

TEST_F(FloorAft, OverTheTransferLimitIsRefusedNeverClipped) {
    BootAft(50000);
    PlayOut();
    host_.FirstException();
    host_.Drain();
    Register();
    const int32_t credit = M().Credit;
    EXPECT_EQ(Status(Transfer(In(60000, "BIG"))), aft::status::kOverLimit);
    EXPECT_EQ(M().Credit, credit);
    EXPECT_EQ(Status(Transfer(In(50000, "MAX"))), aft::status::kFull);
    EXPECT_EQ(M().Credit, credit + 5000);
}

TEST_F(FloorAft, ARepeatedIdIsNeverAppliedAgainNotEvenAfterARestart) {
    Start();
    Register();
    EXPECT_EQ(Status(Transfer(In(2000, "ONCE"))), aft::status::kFull);
    const int32_t credit = M().Credit;
    EXPECT_EQ(Status(Ask(In(2000, "ONCE").Bytes())), aft::status::kIdNotUnique);
    Ticks(2);
    EXPECT_EQ(M().Credit, credit);
    EXPECT_EQ(Id(Interrogate()), "ONCE") << "the interrogation stays on the transfer it names";

    Boot([](FloorLinkSetup& s) {  // the power goes, no clean stop
        s.Config.asset = kAsset;
        s.Aft.enabled = true;
        s.Aft.transferLimitCents = kFloorCreditLimitCents;
    });
    Ticks(3);
    host_.FirstException();  // in step again with the new start's link
    host_.Drain();
    EXPECT_EQ(M().Credit, credit);
    EXPECT_EQ(A().Floor.AftRegistration, aft::reg::kRegistered) << "kept in the state file";
    EXPECT_EQ(Id(Interrogate(1)), "ONCE");
    EXPECT_EQ(Status(Transfer(In(2000, "ONCE"))), aft::status::kIdNotUnique);
    EXPECT_EQ(M().Credit, credit);
    EXPECT_EQ(A().Floor.AftInCount, 1u);
    ExpectBooksBalance();
}

TEST_F(FloorAft, ALockTimesOut) {
    Start();
    Register();
    Ask(WithCrc(sas::test::Hex("01 74 00 03 01 00")));  // 1 s
    Ticks(2);
    EXPECT_EQ(Ask(WithCrc(sas::test::Hex("01 74 FF 00 00 00")))[7], aft::lock::kLocked);
    Ticks(40);  // 40 ticks of 27 ms
    EXPECT_EQ(Ask(WithCrc(sas::test::Hex("01 74 FF 00 00 00")))[7], aft::lock::kNotLocked);
    const uint64_t games = A().Lifetime[Meter::games_played];
    Key(vkEnter);
    PlayOut();
    EXPECT_EQ(A().Lifetime[Meter::games_played], games + 1) << "plays again";
}

TEST_F(FloorAft, TheHostTakesTheCashOutOrTheAttendantIsCalled) {
    BootAft(kFloorCreditLimitCents, true);
    PlayOut();
    EXPECT_EQ(host_.FirstException(), 0x17);
    host_.Drain();
    Register();
    host_.Drain();
    ASSERT_GT(M().Credit, 0);
    Key(vkP);
    Ticks(2);
    EXPECT_EQ(M().GameState, gsIdle) << "the payout key asks the host";
    EXPECT_EQ(host_.Drain(), (Bytes{0x6A}));
    Key(vkEnter);
    EXPECT_EQ(M().GameState, gsIdle) << "no stake while the host takes the credit";
    EXPECT_EQ(Status(Transfer(Out(static_cast<uint64_t>(M().Credit) * 10, "CASH1"))), aft::status::kFull);
    EXPECT_EQ(M().Credit, 0);
    ExpectBooksBalance();

    EXPECT_EQ(Status(Transfer(In(3000, "BACK"))), aft::status::kFull);
    host_.Drain();
    Key(vkP);
    Ticks(static_cast<int>(aft::kHostCashoutWaitMs / 27) + 5);  // the host does not take it
    EXPECT_EQ(M().GameState, gsPayout) << "the attendant is called";
    EXPECT_EQ(host_.Drain(), (Bytes{0x51, 0x6A})) << "the handpay comes before the queue";
    Key(vkAlt, kShiftAlt);  // the attendant pays
    PlayOut();
    EXPECT_EQ(M().Credit, 0);
    ExpectBooksBalance();
}

// Where the session runs in real time the lock's timeout and the host's
// wait run on the clock it is given, not on the ticks, however many come.
TEST_F(FloorAft, TheLockAndTheCashOutWaitRunOnTheMachinesClock) {
    std::atomic<int64_t> ms{5000000};
    Start(true, [&ms] { return ms.load(); });
    Register();
    Ask(WithCrc(sas::test::Hex("01 74 00 03 01 00")));  // 1 s
    Ticks(2);
    ASSERT_EQ(LockStatus(), aft::lock::kLocked);
    Ticks(200);  // 5.4 s of ticks, but the clock stands
    EXPECT_EQ(LockStatus(), aft::lock::kLocked);
    ms += 999;
    Ticks(1);
    EXPECT_EQ(LockStatus(), aft::lock::kLocked);
    ms += 1;
    Ticks(1);
    EXPECT_EQ(LockStatus(), aft::lock::kNotLocked) << "1 s after the request";
    host_.Drain();

    ASSERT_GT(M().Credit, 0);
    Key(vkP);
    EXPECT_EQ(host_.Drain(), (Bytes{0x6A}));
    Ticks(static_cast<int>(aft::kHostCashoutWaitMs / 27) * 2);
    EXPECT_EQ(M().GameState, gsIdle) << "the host still has its time";
    ms += static_cast<int64_t>(aft::kHostCashoutWaitMs) - 1;
    Ticks(2);
    EXPECT_EQ(M().GameState, gsIdle);
    ms += 1;
    Ticks(2);
    EXPECT_EQ(M().GameState, gsPayout) << "the attendant is called";
    ExpectBooksBalance();
}

// A restart ends a lock: the new start's clock begins again, and the host
// that still wants to move money locks again. A cash-out to the host under
// way is asked of the host again, with the whole wait, and falls back to the
// attendant as before; meanwhile the machine takes no stake.
TEST_F(FloorAft, ALockEndsAtARestartAndACashOutUnderWayIsAskedAgain) {
    Start(true);
    Register();
    Ask(WithCrc(sas::test::Hex("01 74 00 03 99 99")));  // 99.99 s
    Ticks(2);
    ASSERT_EQ(LockStatus(), aft::lock::kLocked);
    BootAft(kFloorCreditLimitCents, true);  // the power goes, no clean stop
    Ticks(3);
    host_.FirstException();
    host_.Drain();
    EXPECT_EQ(LockStatus(), aft::lock::kNotLocked);
    const uint64_t games = A().Lifetime[Meter::games_played];
    Key(vkEnter);
    PlayOut();
    EXPECT_EQ(A().Lifetime[Meter::games_played], games + 1) << "plays after the restart";
    host_.Drain();

    ASSERT_GT(M().Credit, 0);
    const int32_t credit = M().Credit;
    Key(vkP);
    EXPECT_EQ(host_.Drain(), (Bytes{0x6A}));
    Ticks(100);
    BootAft(kFloorCreditLimitCents, true);
    EXPECT_TRUE(session_->floorLink()->TransferHolds()) << "from the restore on";
    Ticks(2);
    host_.FirstException();
    EXPECT_EQ(host_.Drain(), (Bytes{0x6A})) << "asked again";
    Key(vkEnter);
    EXPECT_EQ(M().GameState, gsIdle) << "no stake while the host may take the credit";
    EXPECT_EQ(M().Credit, credit);
    Ticks(static_cast<int>(aft::kHostCashoutWaitMs / 27) - 10);
    EXPECT_EQ(M().GameState, gsIdle) << "the whole wait again, from the restart";
    Ticks(20);
    EXPECT_EQ(M().GameState, gsPayout) << "then the attendant";
    Key(vkAlt, kShiftAlt);
    PlayOut();
    EXPECT_EQ(M().Credit, 0);
    ExpectBooksBalance();

    // Taken by the host after the restart: the credit goes once.
    EXPECT_EQ(Status(Transfer(In(3000, "BACK"))), aft::status::kFull);
    host_.Drain();
    Key(vkP);
    EXPECT_EQ(host_.Drain(), (Bytes{0x6A}));
    BootAft(kFloorCreditLimitCents, true);
    Ticks(2);
    host_.FirstException();
    host_.Drain();
    EXPECT_EQ(Status(Transfer(Out(3000, "TAKEN"))), aft::status::kFull);
    EXPECT_EQ(M().Credit, 0);
    EXPECT_FALSE(session_->floorLink()->TransferHolds());
    Ticks(static_cast<int>(aft::kHostCashoutWaitMs / 27) + 5);
    EXPECT_EQ(M().GameState, gsIdle) << "no attendant for a cash-out the host took";
    ExpectBooksBalance();
}

// A transfer between two games is in the recall of both, and the credit
// after the one and before the other differ by it.
TEST_F(FloorAft, ATransferBetweenTwoGamesIsInTheRecallOfBoth) {
    Start();
    Register();
    Key(vkEnter);
    PlayOut();
    ASSERT_FALSE(A().GameRecall.Games.empty());
    const RecallGame first = A().GameRecall.Games.back();
    ASSERT_EQ(Status(Transfer(In(10000, "BETWEEN"))), aft::status::kFull);
    Key(vkEnter);
    PlayOut();
    const RecallGame second = A().GameRecall.Games.back();
    ASSERT_EQ(second.Number, first.Number + 1);
    EXPECT_EQ(second.CreditBefore, first.CreditAfter + 1000);
    const GameTransfers a = TransfersAround(A().Events, first), b = TransfersAround(A().Events, second);
    ASSERT_EQ(a.After.size(), 1u);
    EXPECT_TRUE(a.Before.empty());
    EXPECT_EQ(b.Before, a.After);
    EXPECT_TRUE(b.After.empty());
    EXPECT_EQ(a.After[0].Id, "BETWEEN");
    EXPECT_TRUE(a.After[0].In);
    EXPECT_EQ(a.After[0].Money, 1000);
    EXPECT_GE(a.After[0].Time, first.Time);
    EXPECT_LE(a.After[0].Time, second.Time);
    ExpectBooksBalance();
}

// A state file whose transfer record is of the first version (written
// before a cash-out under way was kept): the machine goes on registered,
// with its history and meters, asks the host for nothing, and writes the
// record in the new version with its next tick.
TEST_F(FloorAft, AStateFileWithTheFirstVersionOfTheTransferRecordGoesOn) {
    Start(true);
    Register();
    ASSERT_EQ(Status(Transfer(In(2000, "V1-IN"))), aft::status::kFull);
    const int32_t credit = M().Credit;
    session_.reset();
    {
        StateKeeper k;
        std::string error, message;
        ASSERT_TRUE(k.Open(statePath_, error)) << error;
        Machine m;
        m.CombTable = test::SharedCombTable();
        Audit a;
        ASSERT_EQ(k.Restore(m, a, message), StateKeeper::Restored::Restored) << message;
        ASSERT_GE(a.Floor.Aft.size(), 6u);
        ASSERT_EQ(static_cast<uint8_t>(a.Floor.Aft[4]), aft::AftState::kFormatVersion);
        ASSERT_EQ(a.Floor.Aft.back(), '\0') << "no cash-out under way";
        a.Floor.Aft[4] = 1;
        a.Floor.Aft.pop_back();
        ASSERT_TRUE(k.Save(m, a, error)) << error;
    }
    BootAft(kFloorCreditLimitCents, true);
    Ticks(2);
    Bytes reported{host_.FirstException()};
    for (uint8_t c : host_.Drain()) reported.push_back(c);
    EXPECT_EQ(std::count(reported.begin(), reported.end(), 0x6A), 0) << "no cash-out asked";
    EXPECT_EQ(std::count(reported.begin(), reported.end(), 0x17), 1);
    EXPECT_EQ(A().Floor.AftRegistration, aft::reg::kRegistered);
    EXPECT_EQ(A().Floor.AftInCount, 1u);
    EXPECT_EQ(M().Credit, credit);
    EXPECT_EQ(Id(Interrogate(1)), "V1-IN");
    EXPECT_EQ(Status(Transfer(In(2000, "V1-IN"))), aft::status::kIdNotUnique);
    EXPECT_FALSE(session_->floorLink()->TransferHolds());
    Key(vkP);  // the record changes: written in the new version
    EXPECT_EQ(static_cast<uint8_t>(A().Floor.Aft[4]), aft::AftState::kFormatVersion);
    ExpectBooksBalance();
}

}  // namespace
}  // namespace korvath
