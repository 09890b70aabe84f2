// The host over a pseudo-terminal moving money: register, lock, transfer
// in, play, transfer out, interrogate; the refusals; a repeated ID; a lock
// that times out; a restart from the saved record.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "AftRig.h"
#include "aft/AftLink.h"
#include "sas/LinkThread.h"
#include "sas/Poll.h"
#include "tests/sas/Fixture.h"
#include "tests/sas/PtyHost.h"

namespace korvath::aft {
namespace {

using namespace std::chrono_literals;
using sas::test::Hex;
using sas::test::PtyHost;
using sas::test::ToHex;
using test::Request;
using test::WithCrc;

// The machine: takes the link's feedback and the transfer requests at the
// start of each tick, applies them, publishes both views.
class Machine {
public:
    Machine(sas::LinkThread& link, AftLink& aft, AftState state = {}) : link_(link), aft_(aft) {
        view_ = sas::test::MakeView();
        facts_ = test::IdleFacts();
        state_ = state;
        thread_ = std::thread([this] {
            while (!stop_) {
                Tick();
                std::this_thread::sleep_for(2ms);
            }
        });
    }
    ~Machine() {
        stop_ = true;
        thread_.join();
    }
    template <class F>
    void Change(F f) {
        std::lock_guard lock(mutex_);
        f(facts_, state_);
    }
    uint64_t Credit() {
        std::lock_guard lock(mutex_);
        return facts_.creditCents;
    }
    AftState State() {
        std::lock_guard lock(mutex_);
        return state_;
    }
    std::vector<uint8_t> Saved() {
        std::lock_guard lock(mutex_);
        return state_.Serialise();
    }

private:
    void Tick() {
        sas::SasFeedback fb = link_.Take();
        std::vector<AftRequest> requests = aft_.Take();
        std::lock_guard lock(mutex_);
        sas::ExceptionReporter::Apply(fb.exceptions, view_.exceptions);
        facts_.nowMs = static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
        auto apply = [&](const AftEffect& e) {
            facts_.creditCents = static_cast<uint64_t>(static_cast<int64_t>(facts_.creditCents) + e.creditChangeCents);
            for (uint8_t code : e.exceptions) view_.exceptions.Post(code);
        };
        for (const AftRequest& r : requests) {
            apply(AftApply(state_, r, facts_));
            ++taken_;
        }
        apply(AftAdvance(state_, facts_));
        view_.credit = facts_.creditCents / 10;
        view_.meters.aftCashableInCents = state_.meters.inCents;
        view_.meters.aftCashableOutCents = state_.meters.outCents;
        link_.Publish(view_);
        aft_.Publish({true, state_, facts_, taken_});
    }

    sas::LinkThread& link_;
    AftLink& aft_;
    std::mutex mutex_;
    sas::SasView view_;
    AftFacts facts_;
    AftState state_;
    uint64_t taken_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

struct Floor {
    PtyHost host;
    AftLink aft{1};
    std::unique_ptr<sas::LinkThread> link;
    std::unique_ptr<Machine> machine;

    explicit Floor(AftState state = {}) { Start(state); }
    ~Floor() { Stop(); }
    void Start(AftState state) {
        sas::LinkThreadSetup s;
        s.config.port = host.Path();
        s.config.framing = sas::FramingChoice::Bytes;
        s.config.serial = "KV-0042";
        s.wallClock = [] { return sas::test::kWallSeconds; };
        s.extension = &aft;
        link = std::make_unique<sas::LinkThread>(s);
        link->Start();
        machine = std::make_unique<Machine>(*link, aft, state);
        EXPECT_EQ(ToHex(host.Receive(1, 3000ms)), "01");
        for (int i = 0; i < 200 && !link->Status().up; ++i) {
            host.Send(Hex("80 81"));
            std::this_thread::sleep_for(10ms);
        }
        EXPECT_TRUE(link->Status().up);
        host.ReceiveFor(50ms);
    }
    void Stop() {
        if (link) link->Stop();
        machine.reset();
        link.reset();
    }
    // A synchroniser, the poll, and an answer of a variable poll read whole.
    std::vector<uint8_t> Ask(const std::vector<uint8_t>& poll, std::chrono::milliseconds wait = 2000ms) {
        host.Send(Hex("80"));
        host.Send(poll);
        std::vector<uint8_t> head = host.Receive(3, wait);
        if (head.size() < 3) return head;
        size_t rest = head[1] == 0x74 || head[1] == 0x72 || head[1] == 0x73 ? head[2] + 2u : 0u;
        std::vector<uint8_t> tail = host.Receive(rest, 2000ms);
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    }
    // Interrogates until the current transfer is no longer pending.
    std::vector<uint8_t> Settled(uint8_t index = 0) {
        std::vector<uint8_t> a;
        for (int i = 0; i < 300; ++i) {
            a = Ask(WithCrc({0x01, 0x72, 0x02, 0xFF, index}));
            if (a.size() > 4 && a[4] != status::kPending) break;
            std::this_thread::sleep_for(5ms);
        }
        return a;
    }
    std::vector<uint8_t> Exceptions() {
        std::vector<uint8_t> got;
        for (int i = 0; i < 50; ++i) {
            host.Send(Hex("80 81"));
            std::vector<uint8_t> b = host.Receive(1, 2000ms);
            if (b.empty() || b[0] == 0) {
                if (!got.empty()) break;
                std::this_thread::sleep_for(5ms);
                continue;
            }
            got.push_back(b[0]);
        }
        return got;
    }
    void Register() {
        Ask(Registration(0x00));
        Ask(Registration(0x01));
        for (int i = 0; i < 200 && machine->State().registration.status != reg::kRegistered; ++i)
            std::this_thread::sleep_for(5ms);
        ASSERT_EQ(machine->State().registration.status, reg::kRegistered);
    }
    static std::vector<uint8_t> Registration(uint8_t code, uint32_t asset = test::kAsset) {
        std::vector<uint8_t> m{0x01, 0x73, 0x1D, code};
        for (int i = 0; i < 4; ++i) m.push_back(static_cast<uint8_t>(asset >> (8 * i)));
        Key k = test::TestKey();
        m.insert(m.end(), k.begin(), k.end());
        for (uint8_t b : {0x44, 0x33, 0x22, 0x11}) m.push_back(b);
        return WithCrc(m);
    }
};

uint8_t StatusOf(const std::vector<uint8_t>& answer72) { return answer72.size() > 4 ? answer72[4] : 0xEE; }
std::string IdOf(const std::vector<uint8_t>& a) {
    // a 72 len pos status receipt type 15 flags asset(4) idlen id
    if (a.size() < 28) return "";
    return std::string(a.begin() + 28, a.begin() + 28 + a[27]);
}

TEST(AftOverPty, RegisterLockTransferInPlayTransferOut) {
    Floor f;
    EXPECT_EQ(ToHex(f.Ask(Hex("01 73 01 FF A7 65"))).substr(0, 11), "01 73 1D 80");
    std::vector<uint8_t> ready = f.Ask(Floor::Registration(0x00));
    ASSERT_GT(ready.size(), 4u);
    EXPECT_EQ(ready[3], reg::kReady);
    std::vector<uint8_t> registered = f.Ask(Floor::Registration(0x01));
    ASSERT_GT(registered.size(), 4u);
    EXPECT_EQ(registered[3], reg::kRegistered);
    EXPECT_TRUE(sas::CrcMatches(registered.data(), registered.size()));

    std::vector<uint8_t> lock = f.Ask(WithCrc(Hex("01 74 00 03 10 00")));  // lock for 10 s
    ASSERT_EQ(lock.size(), 40u);
    EXPECT_EQ(lock[7], lock::kPending);
    std::vector<uint8_t> locked;
    for (int i = 0; i < 200; ++i) {
        locked = f.Ask(WithCrc(Hex("01 74 FF 00 00 00")));
        if (locked.size() == 40 && locked[7] == lock::kLocked) break;
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(locked[7], lock::kLocked);

    Request in;
    std::vector<uint8_t> pending = f.Ask(in.Bytes());
    EXPECT_EQ(StatusOf(pending), status::kPending);
    std::vector<uint8_t> done = f.Settled();
    EXPECT_EQ(StatusOf(done), status::kFull);
    EXPECT_EQ(IdOf(done), "TX1");
    EXPECT_EQ(f.machine->Credit(), 15000u);
    EXPECT_EQ(f.machine->State().lock.status, lock::kNotLocked);  // ended with the transfer
    EXPECT_EQ(f.Exceptions(), (std::vector<uint8_t>{sas::exc::kAftRegistrationAcknowledged, sas::exc::kGameLocked,
                                                    sas::exc::kAftTransferComplete}));

    f.machine->Change([](AftFacts& facts, AftState&) { facts.creditCents -= 2000; });  // play
    Request out;
    out.type = 0x80;
    out.cashable = 13000;
    out.id = "TX2";
    EXPECT_EQ(StatusOf(f.Ask(out.Bytes())), status::kPending);
    EXPECT_EQ(StatusOf(f.Settled()), status::kFull);
    EXPECT_EQ(f.machine->Credit(), 0u);
    EXPECT_EQ(IdOf(f.Settled(1)), "TX1");
    EXPECT_EQ(IdOf(f.Settled(2)), "TX2");
    EXPECT_EQ(StatusOf(f.Settled(3)), status::kNoInfo);
    AftMeters m = f.machine->State().meters;
    EXPECT_EQ(m, (AftMeters{10000, 1, 13000, 1}));
}

TEST(AftOverPty, RefusalsAndARepeatedId) {
    Floor f;
    EXPECT_EQ(StatusOf(f.Ask(Request().Bytes())), status::kNotRegistered);
    f.Register();
    struct Case {
        const char* name;
        void (*change)(Request&);
        uint8_t status;
    } cases[] = {
        {"another key", [](Request& q) { q.key[0] ^= 0xFF; }, status::kKeyMismatch},
        {"another asset", [](Request& q) { q.asset = 1; }, status::kAssetMismatch},
        {"not whole credits", [](Request& q) { q.cashable = 150; }, status::kNotWholeCredits},
        {"over the limit", [](Request& q) { q.cashable = 200000; }, status::kOverLimit},
        {"restricted", [](Request& q) { q.restricted = 100; }, status::kNotValidFunction},
        {"overlong ID", [](Request& q) { q.id = std::string(21, 'Z'); }, status::kIdNotValid},
    };
    for (const Case& c : cases) {
        Request q;
        q.id = std::string("R") + c.name;
        if (q.id.size() > 20) q.id.resize(20);
        c.change(q);
        std::vector<uint8_t> a = f.Ask(q.Bytes());
        EXPECT_EQ(StatusOf(a), c.status) << c.name;
        EXPECT_TRUE(sas::CrcMatches(a.data(), a.size())) << c.name;
    }
    std::vector<uint8_t> nonBcd = Request().Bytes();
    nonBcd[5 + 1] = 0xAB;
    nonBcd.resize(nonBcd.size() - 2);
    EXPECT_EQ(StatusOf(f.Ask(WithCrc(nonBcd))), status::kNotValidAmount);
    // While a game runs.
    f.machine->Change([](AftFacts& facts, AftState&) { facts.canTransfer = false; });
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(StatusOf(f.Ask(Request().Bytes())), status::kUnableNow);
    f.machine->Change([](AftFacts& facts, AftState&) { facts.canTransfer = true; });
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(f.machine->Credit(), 5000u);  // no refusal moved money

    EXPECT_EQ(StatusOf(f.Ask(Request().Bytes())), status::kPending);
    EXPECT_EQ(StatusOf(f.Settled()), status::kFull);
    EXPECT_EQ(StatusOf(f.Ask(Request().Bytes())), status::kIdNotUnique);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(f.machine->Credit(), 15000u);  // once
    EXPECT_EQ(IdOf(f.Settled()), "TX1");     // the interrogation names it still
}

TEST(AftOverPty, ALockTimesOut) {
    Floor f;
    f.Register();
    std::vector<uint8_t> a = f.Ask(WithCrc(Hex("01 74 00 01 00 30")));  // 0.30 s
    ASSERT_EQ(a.size(), 40u);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(f.machine->State().lock.status, lock::kLocked);
    std::vector<uint8_t> status;
    for (int i = 0; i < 400; ++i) {
        status = f.Ask(WithCrc(Hex("01 74 FF 00 00 00")));
        if (status.size() == 40 && status[7] == lock::kNotLocked) break;
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(status[7], lock::kNotLocked);
}

TEST(AftOverPty, ARestartFromTheSavedRecordAppliesNothingTwice) {
    std::vector<uint8_t> saved;
    {
        Floor f;
        f.Register();
        EXPECT_EQ(StatusOf(f.Ask(Request().Bytes())), status::kPending);
        EXPECT_EQ(StatusOf(f.Settled()), status::kFull);
        saved = f.machine->Saved();  // the tick's save
    }
    std::optional<AftState> state = AftState::Restore(saved);
    ASSERT_TRUE(state);
    Floor again(*state);
    std::vector<uint8_t> current = again.Settled();
    EXPECT_EQ(StatusOf(current), status::kFull);
    EXPECT_EQ(IdOf(current), "TX1");
    EXPECT_EQ(StatusOf(again.Ask(Request().Bytes())), status::kIdNotUnique);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(again.machine->Credit(), 5000u);  // the restarted machine's own credit, untouched
}

TEST(AftOverPty, BadFramesGetNoAnswerOrARefusal) {
    Floor f;
    f.Register();
    EXPECT_EQ(f.Ask(WithCrc(Hex("01 73 02 01 00")), 150ms).size(), 0u);  // neither read nor registration
    EXPECT_EQ(f.Ask(WithCrc(Hex("01 74 07 00 00 00")), 150ms).size(), 0u);
    std::vector<uint8_t> lying = Request().Bytes();
    lying[3 + 43] = 19;  // the ID length lies
    lying.resize(lying.size() - 2);
    EXPECT_EQ(StatusOf(f.Ask(WithCrc(lying))), status::kNotValidFunction);
    std::vector<uint8_t> badCrc = Request().Bytes();
    badCrc.back() ^= 1;
    EXPECT_EQ(f.Ask(badCrc, 150ms).size(), 0u);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(f.machine->Credit(), 5000u);
}

}  // namespace
}  // namespace korvath::aft
