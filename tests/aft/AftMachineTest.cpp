// What the machine does with the requests: the checks and their statuses,
// transfers in and out with their meters and history, exactly once by
// transaction ID, registration, the lock and its timeout, the host
// cash-out, and the record kept in the state file.
#include <gtest/gtest.h>

#include "AftRig.h"
#include "aft/AftMachine.h"
#include "sas/Poll.h"

namespace korvath::aft {
namespace {

using test::IdleFacts;
using test::Registered;
using test::Request;

AftRequest TransferOf(const Request& q) { return {AftRequest::Kind::Transfer, q.Transfer(), {}, 0, 0}; }

TEST(CheckTransfer, EachRefusalWithItsStatus) {
    struct Case {
        const char* name;
        void (*request)(Request&);
        void (*facts)(AftFacts&);
        uint8_t status;
    } cases[] = {
        {"in", [](Request&) {}, [](AftFacts&) {}, status::kFull},
        {"out", [](Request& q) { q.type = 0x80; q.cashable = 5000; }, [](AftFacts&) {}, status::kFull},
        {"out, more than there is, partial allowed", [](Request& q) { q.type = 0x80; q.code = 0x01; q.cashable = 9000; },
         [](AftFacts&) {}, status::kPartial},
        {"out, more than there is, full only", [](Request& q) { q.type = 0x80; q.cashable = 9000; }, [](AftFacts&) {},
         status::kNotValidAmount},
        {"out of an empty machine", [](Request& q) { q.type = 0x80; }, [](AftFacts& f) { f.creditCents = 0; },
         status::kNotValidAmount},
        {"restricted amount", [](Request& q) { q.restricted = 100; }, [](AftFacts&) {}, status::kNotValidFunction},
        {"non-restricted amount", [](Request& q) { q.nonRestricted = 100; }, [](AftFacts&) {}, status::kNotValidFunction},
        {"a bonus type", [](Request& q) { q.type = 0x10; }, [](AftFacts&) {}, status::kNotValidFunction},
        {"zero", [](Request& q) { q.cashable = 0; }, [](AftFacts&) {}, status::kNotValidAmount},
        {"not whole credits", [](Request& q) { q.cashable = 10050; }, [](AftFacts&) {}, status::kNotWholeCredits},
        {"over the transfer limit", [](Request& q) { q.cashable = 100100; }, [](AftFacts&) {}, status::kOverLimit},
        {"over the credit limit", [](Request&) {}, [](AftFacts& f) { f.creditCents = 995000; }, status::kOverLimit},
        {"another asset", [](Request& q) { q.asset = 7; }, [](AftFacts&) {}, status::kAssetMismatch},
        {"asset zero", [](Request& q) { q.asset = 0; }, [](AftFacts&) {}, status::kAssetMismatch},
        {"another key", [](Request& q) { q.key[3] ^= 1; }, [](AftFacts&) {}, status::kKeyMismatch},
        {"while a game runs", [](Request&) {}, [](AftFacts& f) { f.canTransfer = false; }, status::kUnableNow},
        {"unsupported code", [](Request& q) { q.code = 0x05; }, [](AftFacts&) {}, status::kUnsupportedCode},
    };
    for (const Case& c : cases) {
        Request q;
        c.request(q);
        AftFacts f = IdleFacts();
        c.facts(f);
        AftState s = Registered();
        EXPECT_EQ(CheckTransfer(q.Transfer(), s.registration, s, f), c.status) << c.name;
    }
    AftState unregistered;
    EXPECT_EQ(CheckTransfer(Request().Transfer(), unregistered.registration, unregistered, IdleFacts()),
              status::kNotRegistered);
}

TEST(AftApply, InAndOutWithMetersHistoryAndException) {
    AftState s = Registered();
    AftFacts f = IdleFacts();
    AftEffect in = AftApply(s, TransferOf(Request()), f);
    EXPECT_EQ(in.creditChangeCents, 10000);
    EXPECT_EQ(in.exceptions, std::vector<uint8_t>{sas::exc::kAftTransferComplete});
    ASSERT_TRUE(in.transfer);
    EXPECT_EQ(in.transfer->position, 1);
    EXPECT_EQ(in.transfer->cumulativeCashable, 10000u);
    EXPECT_EQ(s.meters, (AftMeters{10000, 1, 0, 0}));
    ASSERT_EQ(in.events.size(), 1u);
    EXPECT_NE(in.events[0].find("100.00"), std::string::npos);

    f.creditCents = 15000;
    Request out;
    out.type = 0x80;
    out.code = 0x01;
    out.cashable = 20000;
    out.id = "TX2";
    AftEffect back = AftApply(s, TransferOf(out), f);
    EXPECT_EQ(back.creditChangeCents, -15000);  // partial: all there was
    EXPECT_EQ(back.transfer->status, status::kPartial);
    EXPECT_EQ(s.meters, (AftMeters{10000, 1, 15000, 1}));
    EXPECT_EQ(s.current->transfer.id, "TX2");
    EXPECT_EQ(s.AtPosition(1)->transfer.id, "TX1");
}

TEST(AftApply, ATransactionIdIsAppliedOnlyOnce) {
    AftState s = Registered();
    AftFacts f = IdleFacts();
    ASSERT_EQ(AftApply(s, TransferOf(Request()), f).creditChangeCents, 10000);
    f.creditCents += 10000;
    AftEffect again = AftApply(s, TransferOf(Request()), f);
    EXPECT_EQ(again.creditChangeCents, 0);
    EXPECT_TRUE(again.exceptions.empty());
    EXPECT_EQ(s.current->status, status::kFull);  // the interrogation still names the transfer
    EXPECT_EQ(s.meters.inCount, 1u);
    // After a restart from the saved record, too.
    std::optional<AftState> restored = AftState::Restore(s.Serialise());
    ASSERT_TRUE(restored);
    EXPECT_EQ(AftApply(*restored, TransferOf(Request()), f).creditChangeCents, 0);
}

TEST(AftApply, ARefusalAtTheTickIsWhatTheInterrogationFinds) {
    AftState s = Registered();
    AftFacts f = IdleFacts();
    f.canTransfer = false;  // a game started between the answer and the tick
    AftEffect e = AftApply(s, TransferOf(Request()), f);
    EXPECT_EQ(e.creditChangeCents, 0);
    ASSERT_TRUE(s.current);
    EXPECT_EQ(s.current->status, status::kUnableNow);
    EXPECT_EQ(s.current->position, 0);
    EXPECT_TRUE(s.history.empty());
    f.canTransfer = true;  // the host tries again with the same ID
    EXPECT_EQ(AftApply(s, TransferOf(Request()), f).creditChangeCents, 10000);
}

TEST(AftState, HistoryKeepsTheLast32AndSerialises) {
    AftState s = Registered();
    AftFacts f = IdleFacts();
    f.creditLimitCents = 1000000000;
    f.transferLimitCents = 1000000000;
    for (int i = 0; i < 40; ++i) {
        Request q;
        q.id = "T" + std::to_string(i);
        q.cashable = 100 * static_cast<uint64_t>(i + 1);
        ASSERT_EQ(AftApply(s, TransferOf(q), f).transfer->status, status::kFull);
    }
    EXPECT_EQ(s.history.size(), AftState::kHistory);
    EXPECT_EQ(s.lastPosition, 40 - 32);
    EXPECT_FALSE(s.Find("T7"));
    EXPECT_TRUE(s.Find("T8"));
    EXPECT_EQ(s.AtPosition(8)->transfer.id, "T39");
    s.lock = {lock::kLocked, 1, 99};
    s.hostCashoutUntilMs = 5;
    std::optional<AftState> back = AftState::Restore(s.Serialise());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->lock, AftLock{});  // a restart ends the lock
    EXPECT_EQ(back->hostCashoutUntilMs, 0u) << "the wait begins again on the new start's clock";
    EXPECT_TRUE(back->hostCashoutAgain) << "the cash-out under way is kept";
    back->lock = s.lock;
    back->hostCashoutUntilMs = s.hostCashoutUntilMs;
    back->hostCashoutAgain = false;
    EXPECT_EQ(*back, s);
    s.hostCashoutUntilMs = 0;
    EXPECT_FALSE(AftState::Restore(s.Serialise())->hostCashoutAgain);

    std::vector<uint8_t> bytes = s.Serialise();
    std::string why;
    for (size_t cut : {size_t{0}, size_t{3}, size_t{5}, size_t{40}, bytes.size() - 1}) {
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        EXPECT_FALSE(AftState::Restore(part, &why)) << cut;
    }
    std::vector<uint8_t> longer = bytes;
    longer.push_back(1);
    EXPECT_FALSE(AftState::Restore(longer, &why));
    std::vector<uint8_t> version = bytes;
    version[4] = 7;
    EXPECT_FALSE(AftState::Restore(version, &why));
    EXPECT_NE(why, "");
    std::vector<uint8_t> flag = bytes;
    flag.back() = 2;
    EXPECT_FALSE(AftState::Restore(flag, &why));
}

// A record of the first version, written before a cash-out under way was
// kept: the same fields without the flag at the end. It reads whole, as a
// machine with no cash-out under way, and is written in the new version.
TEST(AftState, ARecordOfTheFirstVersionReadsAndIsWrittenInTheNewOne) {
    AftState s = Registered();
    AftFacts f = IdleFacts();
    Request q;
    q.id = "OLD1";
    ASSERT_EQ(AftApply(s, TransferOf(q), f).transfer->status, status::kFull);
    std::vector<uint8_t> v1 = s.Serialise();
    ASSERT_EQ(v1[4], AftState::kFormatVersion);
    ASSERT_EQ(v1.back(), 0);
    v1[4] = 1;
    v1.pop_back();
    std::string why;
    const std::optional<AftState> back = AftState::Restore(v1, &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(*back, s);
    EXPECT_EQ(back->Find("OLD1")->status, status::kFull);
    EXPECT_FALSE(back->hostCashoutAgain);
    EXPECT_EQ(back->Serialise()[4], 2);
    std::vector<uint8_t> v1long = v1;
    v1long.push_back(0);
    EXPECT_FALSE(AftState::Restore(v1long, &why)) << "a version 1 record has no flag";
}

// The first tick after a restart in the middle of a cash-out to the host:
// asked again with the whole wait where the host still may take it, else
// the attendant, and nothing where no credit is left.
TEST(AftAdvance, ACashOutUnderWayAtARestartIsAskedAgainOrFallsBack) {
    struct Case {
        const char* name;
        void (*facts)(AftFacts&);
        bool unregistered;
        bool asked, attendant;
    } cases[] = {
        {"the host may take it", [](AftFacts&) {}, false, true, false},
        {"the host cash-out turned off", [](AftFacts& f) { f.hostCashoutEnabled = false; }, false, false, true},
        {"the machine unable now", [](AftFacts& f) { f.canTransfer = false; }, false, false, true},
        {"no longer registered", [](AftFacts&) {}, true, false, true},
        {"no credit left", [](AftFacts& f) { f.creditCents = 0; }, false, false, false},
    };
    for (const Case& c : cases) {
        AftState s = c.unregistered ? AftState{} : Registered();
        s.hostCashoutAgain = true;
        AftFacts f = IdleFacts();
        f.hostCashoutEnabled = true;
        f.nowMs = 777;
        c.facts(f);
        const AftEffect e = AftAdvance(s, f);
        EXPECT_FALSE(s.hostCashoutAgain) << c.name;
        EXPECT_EQ(e.exceptions == std::vector<uint8_t>{sas::exc::kAftHostCashoutRequest}, c.asked) << c.name;
        EXPECT_EQ(s.hostCashoutUntilMs, c.asked ? 777 + kHostCashoutWaitMs : 0u) << c.name;
        EXPECT_EQ(e.hostCashoutFellBack, c.attendant) << c.name;
        EXPECT_EQ(e.events.size(), c.asked || c.attendant ? 1u : 0u) << c.name;
        // Asked once only.
        EXPECT_TRUE(AftAdvance(s, f).exceptions.empty()) << c.name;
    }
    // A transfer to the host before that tick ends it.
    AftState s = Registered();
    s.hostCashoutAgain = true;
    AftFacts f = IdleFacts();
    f.hostCashoutEnabled = true;
    Request out;
    out.type = 0x80;
    out.cashable = 5000;
    ASSERT_EQ(AftApply(s, TransferOf(out), f).transfer->status, status::kFull);
    EXPECT_FALSE(s.hostCashoutAgain);
    const AftEffect e = AftAdvance(s, f);
    EXPECT_TRUE(e.exceptions.empty());
    EXPECT_FALSE(e.hostCashoutFellBack);
}

TEST(AftApply, RegistrationFlow) {
    AftState s;
    AftFacts f = IdleFacts();
    AftRegistration ready{reg::kReady, test::kAsset, test::TestKey(), 1};
    AftRegistration registered{reg::kRegistered, test::kAsset, test::TestKey(), 1};
    // Registering before initialising changes nothing.
    EXPECT_TRUE(AftApply(s, {AftRequest::Kind::Register, {}, registered, 0, 0}, f).exceptions.empty());
    EXPECT_EQ(s.registration.status, reg::kNotRegistered);
    AftApply(s, {AftRequest::Kind::Register, {}, ready, 0, 0}, f);
    EXPECT_EQ(s.registration.status, reg::kReady);
    AftEffect e = AftApply(s, {AftRequest::Kind::Register, {}, registered, 0, 0}, f);
    EXPECT_EQ(e.exceptions, std::vector<uint8_t>{sas::exc::kAftRegistrationAcknowledged});
    EXPECT_EQ(s.registration, registered);
    AftRegistration other = registered;
    other.asset = 99;
    AftApply(s, {AftRequest::Kind::Register, {}, other, 0, 0}, f);
    EXPECT_EQ(s.registration, registered);  // another machine's asset
    e = AftApply(s, {AftRequest::Kind::Register, {}, AftRegistration{}, 0, 0}, f);
    EXPECT_EQ(e.exceptions, std::vector<uint8_t>{sas::exc::kAftRegistrationCancelled});
    EXPECT_EQ(s.registration, AftRegistration{});
}

TEST(AftApply, LockPendingLockedAndTimedOut) {
    AftState s = Registered();
    AftFacts f = IdleFacts();
    f.canTransfer = false;  // in a game
    f.nowMs = 1000;
    AftApply(s, {AftRequest::Kind::Lock, {}, {}, 1, 5000}, f);
    EXPECT_EQ(s.lock.status, lock::kPending);
    f.nowMs = 2000;
    EXPECT_TRUE(AftAdvance(s, f).exceptions.empty());
    f.canTransfer = true;  // the game is over
    EXPECT_EQ(AftAdvance(s, f).exceptions, std::vector<uint8_t>{sas::exc::kGameLocked});
    EXPECT_EQ(s.lock.status, lock::kLocked);
    f.nowMs = 5999;
    AftAdvance(s, f);
    EXPECT_EQ(s.lock.status, lock::kLocked);
    f.nowMs = 6000;
    AftEffect e = AftAdvance(s, f);
    EXPECT_EQ(s.lock.status, lock::kNotLocked);
    ASSERT_EQ(e.events.size(), 1u);
    EXPECT_NE(e.events[0].find("timed out"), std::string::npos);
    // A lock ends with the transfer, and on cancel.
    AftApply(s, {AftRequest::Kind::Lock, {}, {}, 1, 5000}, f);
    EXPECT_EQ(s.lock.status, lock::kLocked);
    AftApply(s, TransferOf(Request()), f);
    EXPECT_EQ(s.lock.status, lock::kNotLocked);
    AftApply(s, {AftRequest::Kind::Lock, {}, {}, 1, 5000}, f);
    AftApply(s, {AftRequest::Kind::CancelLock, {}, {}, 0, 0}, f);
    EXPECT_EQ(s.lock.status, lock::kNotLocked);
    AftState unregistered;
    AftApply(unregistered, {AftRequest::Kind::Lock, {}, {}, 1, 5000}, f);
    EXPECT_EQ(unregistered.lock.status, lock::kNotLocked);
}

TEST(AftApply, HostCashoutFallsBackToTheAttendant) {
    AftState s = Registered();
    AftFacts f = IdleFacts();
    AftEffect e;
    EXPECT_FALSE(AftRequestHostCashout(s, f, e));  // aft_host_cashout off
    f.hostCashoutEnabled = true;
    f.nowMs = 100;
    EXPECT_TRUE(AftRequestHostCashout(s, f, e));
    EXPECT_EQ(e.exceptions, std::vector<uint8_t>{sas::exc::kAftHostCashoutRequest});
    f.nowMs = 100 + kHostCashoutWaitMs - 1;
    EXPECT_FALSE(AftAdvance(s, f).hostCashoutFellBack);
    f.nowMs = 100 + kHostCashoutWaitMs;
    EXPECT_TRUE(AftAdvance(s, f).hostCashoutFellBack);
    // Taken by the host in time: no fallback.
    f.nowMs = 50000;
    AftEffect again;
    EXPECT_TRUE(AftRequestHostCashout(s, f, again));
    Request out;
    out.type = 0x80;
    out.cashable = 5000;
    EXPECT_EQ(AftApply(s, TransferOf(out), f).creditChangeCents, -5000);
    f.nowMs = 50000 + kHostCashoutWaitMs;
    EXPECT_FALSE(AftAdvance(s, f).hostCashoutFellBack);
}

}  // namespace
}  // namespace korvath::aft
