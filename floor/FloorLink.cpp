#include "floor/FloorLink.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "core/BuildConfig.h"
#include "core/Ids.h"
#include "core/Wrap.h"

namespace korvath {

namespace {

int64_t SystemSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The SAS denomination code of a credit value in tenths of the currency
// unit (0.50, 1.00, 2.00, 5.00, 10.00).
uint8_t DenominationCode(int32_t tenths) {
    switch (tenths) {
        case 5: return 0x05;
        case 10: return 0x06;
        case 20: return 0x0C;
        case 50: return 0x07;
        case 100: return 0x08;
        default: return 0x00;
    }
}

// The frame timer's interval: the machine's clock of a transfer's lock and
// of the cash-out's wait, where no clock is given.
constexpr uint64_t kTickMs = 27;

// The exception of a bill of the money credited: SAS names them by their
// dollar face values, which stand for the machine's currency.
std::optional<uint8_t> BillException(int32_t money) {
    switch (money / kMoneyPerBillUnit) {
        case 10: return floorcode::kBill10;
        case kTestBill: return floorcode::kBill100;
        default: return std::nullopt;
    }
}

bool IsBillKey(const Machine& m, uint16_t key) { return key == vkC || (key == vkF9 && m.TestMode == TestModeCode); }
bool IsPlayKey(uint16_t key) {
    return key == vkEnter || key == vk0 || key == vk1 || key == vk3 || key == vk5 || key == vk7 || key == vk9;
}

std::string Clip(std::string text) {
    if (text.size() > kEventTextSize) text.resize(kEventTextSize);
    return text;
}

// The money of a transfer in tenths, its cents being whole credits.
int32_t Tenths(int64_t cents) { return static_cast<int32_t>(cents / 10); }

}  // namespace

bool FloorIdle(const Machine& m) {
    return (m.GameState == gsIdle && m.FreeGames == 0) || m.GameState == gsAttract;
}

std::string FloorSettingsLine(const sas::SasConfig& c) {
    return "address=" + std::to_string(c.address) + " asset=" + std::to_string(c.asset) + " serial=" + c.serial +
           " framing=" + sas::FramingName(c.framing);
}

FloorLink::FloorLink(FloorLinkSetup setup) : setup_(std::move(setup)) {
    if (!setup_.WallClock) setup_.WallClock = SystemSeconds;
}

FloorLink::~FloorLink() {
    if (thread_) thread_->Stop();
}

sas::ExceptionQueue FloorLink::Queue(const Audit& a) const {
    if (a.Floor.Exceptions.empty()) return {};
    const std::vector<uint8_t> bytes(a.Floor.Exceptions.begin(), a.Floor.Exceptions.end());
    // A queue the state file checked but this version cannot read starts
    // empty rather than stopping the machine.
    return sas::ExceptionQueue::Restore(bytes).value_or(sas::ExceptionQueue{});
}

void FloorLink::Store(Audit& a, const sas::ExceptionQueue& q) const {
    const std::vector<uint8_t> bytes = q.Serialise();
    a.Floor.Exceptions.assign(bytes.begin(), bytes.end());
}

void FloorLink::Post(Audit& a, uint8_t code) {
    sas::ExceptionQueue q = Queue(a);
    q.Post(code);
    Store(a, q);
}

void FloorLink::PowerUp(Audit& a, const MachineIdentity& previous, const MachineIdentity& now, bool damaged) {
    sas::ExceptionQueue q = Queue(a);
    q.Post(floorcode::kPowerApplied);
    if (damaged) q.Post(floorcode::kRamErrorNoRecovery);
    if (!previous.Version.empty() &&
        (previous.Version != now.Version || previous.ProgramSha256 != now.ProgramSha256))
        q.Post(floorcode::kProgramChanged);
    const std::string settings = FloorSettingsLine(setup_.Config).substr(0, kFloorSettingsSize);
    if (!a.Floor.Settings.empty() && a.Floor.Settings != settings) q.Post(floorcode::kOptionsChanged);
    a.Floor.Settings = settings;
    a.Floor.Port = setup_.Config.port.substr(0, kFloorPortSize);
    a.Floor.Address = setup_.Config.address;
    Store(a, q);

    if (setup_.Aft.enabled) {
        aft_ = aft::AftState{};
        if (!a.Floor.Aft.empty()) {
            std::string why;
            const std::vector<uint8_t> bytes(a.Floor.Aft.begin(), a.Floor.Aft.end());
            if (std::optional<aft::AftState> kept = aft::AftState::Restore(bytes, &why)) {
                aft_ = std::move(*kept);
            } else {
                // Not registered: no transfer until the host registers the
                // machine again.
                a.Log(setup_.WallClock() + a.Floor.ClockOffset, EventCode::aft_note, 0, Clip("transfers unreadable: " + why));
            }
        }
        aft_.history.clear();
        for (const FloorTransfer& t : a.Floor.AftHistory)
            if (std::optional<aft::AftRecord> r = aft::RestoreRecord(std::vector<uint8_t>(t.Record.begin(), t.Record.end())))
                aft_.history.push_back(*r);
        aftLink_ = std::make_unique<aft::AftLink>(setup_.Config.address);
        KeepTransfers(a);
    }

    sas::LinkThreadSetup link;
    link.config = setup_.Config;
    link.rom = setup_.Rom;
    link.wallClock = setup_.WallClock;
    link.extension = aftLink_.get();
    thread_ = std::make_unique<sas::LinkThread>(std::move(link));
    thread_->Start();
}

void FloorLink::PowerDown(Audit& a) { Post(a, floorcode::kPowerLost); }

void FloorLink::ApplyHostCommands(Machine& m, Audit& a, int64_t now, bool gameRuns) {
    if (thread_) {
        const sas::LinkStatus status = thread_->Status();
        a.Floor.Framing = !status.portOpen ? 0 : status.framing == sas::Framing::Uart ? 2 : 1;
        a.Floor.Up = status.up;
        if (status.lastPollSeconds) a.Floor.LastPoll = *status.lastPollSeconds;
        a.Floor.HostCommands = status.commandsReceived;
        sas::SasFeedback feedback = thread_->Take();
        if (!feedback.exceptions.Empty()) {
            sas::ExceptionQueue q = Queue(a);
            sas::ExceptionReporter::Apply(feedback.exceptions, q);
            Store(a, q);
        }
        for (sas::SasCommand& c : feedback.commands) waiting_.push_back(std::move(c));
    }
    std::vector<sas::SasCommand> later;
    for (const sas::SasCommand& c : waiting_) {
        switch (c.kind) {
            case sas::SasCommandKind::DisablePlay:
                if (!a.Floor.PlayDisabled) a.Log(now, EventCode::floor_play_off);
                a.Floor.PlayDisabled = true;
                break;
            case sas::SasCommandKind::EnablePlay:
                if (a.Floor.PlayDisabled) a.Log(now, EventCode::floor_play_on);
                a.Floor.PlayDisabled = false;
                break;
            case sas::SasCommandKind::DisableBills:
                if (!a.Floor.BillsDisabled) a.Log(now, EventCode::floor_bills_off);
                a.Floor.BillsDisabled = true;
                break;
            case sas::SasCommandKind::EnableBills:
                if (a.Floor.BillsDisabled) a.Log(now, EventCode::floor_bills_on);
                a.Floor.BillsDisabled = false;
                break;
            case sas::SasCommandKind::SetClock:
                a.Floor.ClockOffset = c.clockOffsetSeconds;
                a.Log(now, EventCode::floor_clock_set, c.clockOffsetSeconds);
                break;
            case sas::SasCommandKind::ResetHandpay:
                // The attendant's key in the payout call, on a tick of its own.
                if (!gameRuns || m.GameState != gsPayout) break;
                if (m.KeyLatch != 0) {
                    later.push_back(c);
                    break;
                }
                a.Log(now, EventCode::floor_handpay_reset, m.Credit);
                m.KeyLatch = vkAlt;
                m.ShiftLatch = kShiftAlt;
                break;
        }
        ++commandsTaken_;
    }
    commandsTaken_ -= later.size();
    waiting_ = std::move(later);
    ApplyTransfers(m, a, now, gameRuns);
}

aft::AftFacts FloorLink::Facts(const Machine& m, const Audit& a, bool gameRuns, int64_t now) const {
    aft::AftFacts f;
    f.asset = setup_.Config.asset;
    f.creditCents = m.Credit > 0 ? static_cast<uint64_t>(m.Credit) * 10 : 0;
    f.creditLimitCents = kFloorCreditLimitCents;
    f.transferLimitCents = setup_.Aft.transferLimitCents;
    const int32_t value = m.Denominations[m.DenominationIndex];
    f.creditValueCents = value > 0 ? static_cast<uint64_t>(value) * 10 : 0;
    f.canTransfer = gameRuns && FloorIdle(m) && !a.Floor.PlayDisabled && m.Credit >= 0 && !attendantDue_;
    f.hostCashoutEnabled = setup_.Aft.hostCashout;
    f.hostNow = sas::FromEpochSeconds(now);
    f.nowMs = setup_.MachineClockMs ? static_cast<uint64_t>(std::max<int64_t>(0, setup_.MachineClockMs()))
                                    : ticks_ * kTickMs;
    return f;
}

void FloorLink::ApplyEffect(const aft::AftEffect& e, Machine& m, Audit& a, int64_t now) {
    if (e.transfer) {
        const int32_t tenths = Tenths(e.creditChangeCents);
        m.Credit = WrapAdd(m.Credit, tenths);
        const std::string& id = e.transfer->transfer.id;
        if (tenths >= 0) {
            a.Floor.AftInMoney += static_cast<uint64_t>(tenths);
            ++a.Floor.AftInCount;
            a.Log(now, EventCode::aft_in, tenths, Clip(id));
        } else {
            a.Floor.AftOutMoney += static_cast<uint64_t>(-static_cast<int64_t>(tenths));
            ++a.Floor.AftOutCount;
            a.Log(now, EventCode::aft_out, -static_cast<int64_t>(tenths), Clip(id));
        }
        const std::vector<uint8_t> bytes = aft::SerialiseRecord(*e.transfer);
        a.Floor.AftHistory.push_back({++a.Floor.AftSeq, std::string(bytes.begin(), bytes.end())});
        while (a.Floor.AftHistory.size() > kFloorTransfersKept) a.Floor.AftHistory.erase(a.Floor.AftHistory.begin());
    }
    Note(e, a, now);
}

void FloorLink::Note(const aft::AftEffect& e, Audit& a, int64_t now) {
    if (!e.transfer)
        for (const std::string& text : e.events) a.Log(now, EventCode::aft_note, 0, Clip(text));
    if (!e.exceptions.empty()) {
        sas::ExceptionQueue q = Queue(a);
        for (uint8_t code : e.exceptions) q.Post(code);
        Store(a, q);
    }
    if (e.hostCashoutFellBack) attendantDue_ = true;
}

void FloorLink::ApplyTransfers(Machine& m, Audit& a, int64_t now, bool gameRuns) {
    if (!aftLink_) return;
    ++ticks_;
    lastGameRuns_ = gameRuns;
    const std::vector<uint8_t> before = KeptTransfers();
    for (const aft::AftRequest& r : aftLink_->Take()) {
        const aft::AftEffect e = aft::AftApply(aft_, r, Facts(m, a, gameRuns, now));
        ApplyEffect(e, m, a, now);
        ++aftRequestsTaken_;
    }
    ApplyEffect(aft::AftAdvance(aft_, Facts(m, a, gameRuns, now)), m, a, now);
    // A cash-out the host did not take: the player's payout key, on a tick
    // of its own, calls the attendant as without the host.
    if (attendantDue_) {
        if (m.Credit <= 0 || !FloorIdle(m)) {
            attendantDue_ = false;
        } else if (gameRuns && m.GameState == gsIdle && m.FreeGames == 0 && m.KeyLatch == 0) {
            m.KeyLatch = vkP;
            m.ShiftLatch = 0;
            attendantDue_ = false;
        }
    }
    if (KeptTransfers() != before) KeepTransfers(a);
}

// The record without its history (kept in the ring), a fallback to the
// attendant not yet called counting as a cash-out under way.
std::vector<uint8_t> FloorLink::KeptTransfers() const {
    aft::AftState core = aft_;
    core.history.clear();
    core.hostCashoutAgain = core.hostCashoutAgain || attendantDue_;
    return core.Serialise();
}

void FloorLink::KeepTransfers(Audit& a) const {
    const std::vector<uint8_t> bytes = KeptTransfers();
    a.Floor.Aft.assign(bytes.begin(), bytes.end());
    a.Floor.AftRegistration = aft_.registration.status;
    a.Floor.AftPosId = aft_.registration.posId;
}

bool FloorLink::TransferHolds() const {
    return aftLink_ && (aft_.lock.status == aft::lock::kLocked || aft_.hostCashoutUntilMs != 0 ||
                        aft_.hostCashoutAgain || attendantDue_);
}

void FloorLink::MetersReset(Audit& a) {
    a.Floor.AftInMoney = a.Floor.AftInCount = a.Floor.AftOutMoney = a.Floor.AftOutCount = 0;
    aft_.hostCashoutUntilMs = 0;
    aft_.hostCashoutAgain = false;
    attendantDue_ = false;
    if (aftLink_) KeepTransfers(a);
}

bool FloorLink::Refuses(const Machine& m, Audit& a, uint16_t key, uint8_t shift, int64_t now) {
    if (shift & (kShiftAlt | kShiftCtrl)) return false;  // the attendant's keys always work
    const bool bill = IsBillKey(m, key);
    const bool idle = FloorIdle(m);
    // A transfer holds the credit: no stake, no bill, no payout meanwhile.
    const bool held = TransferHolds() && idle;
    if (held && (bill || IsPlayKey(key) || key == vkP)) {
        if (bill) a.Log(now, EventCode::floor_bill_refused, key == vkF9 ? 1000 : 100);
        return true;
    }
    if (aftLink_ && key == vkP && m.GameState == gsIdle && m.FreeGames == 0 && m.Credit > 0) {
        aft::AftEffect e;
        if (aft::AftRequestHostCashout(aft_, Facts(m, a, true, now), e)) {
            Note(e, a, now);
            KeepTransfers(a);  // saved with the next tick: a restart asks the host again
            return true;
        }
    }
    const bool refused = (bill && (a.Floor.BillsDisabled || (a.Floor.PlayDisabled && idle))) ||
                         (a.Floor.PlayDisabled && idle && IsPlayKey(key));
    if (refused && bill) a.Log(now, EventCode::floor_bill_refused, key == vkF9 ? 1000 : 100);
    return refused;
}

void FloorLink::DrawBanner(const Machine& m, const Audit& a, Platform& p) const {
    if (TransferHolds() && FloorIdle(m)) {
        static constexpr std::string_view kTitle = "TRANSFER IN PROGRESS";
        static constexpr std::string_view kLine = "The floor system is moving credit. Please wait.";
        p.Shade(0, 200, 640, 262);
        p.Print((640 - p.PrintWidth(kTitle)) / 2, 208, kTitle, 0xFFD040);
        p.Print((640 - p.PrintWidth(kLine)) / 2, 234, kLine, 0xFFFFFF);
        return;
    }
    if (!a.Floor.PlayDisabled || !FloorIdle(m)) return;
    static constexpr std::string_view kTitle = "OUT OF SERVICE";
    static constexpr std::string_view kLine = "This machine is closed by the floor system. Please call the attendant.";
    p.Shade(0, 200, 640, 262);
    p.Print((640 - p.PrintWidth(kTitle)) / 2, 208, kTitle, 0xFFD040);
    p.Print((640 - p.PrintWidth(kLine)) / 2, 234, kLine, 0xFFFFFF);
}

void FloorLink::Observe(const TickEvents& events, const Machine& m, Audit& a) {
    // Most ticks did nothing; the queue is read only when one did, or to
    // keep a first, empty one.
    if (events.size() == 0 && !a.Floor.Exceptions.empty()) return;
    using K = TickEventKind;
    sas::ExceptionQueue q = Queue(a);
    const bool paid = events.Has(K::PayoutPaid);
    for (const TickEvent& e : events) {
        switch (e.Kind) {
            case K::StateEntered:
                // A state left: its exit comes before what the new state did.
                if (e.From == gsService) q.Post(floorcode::kServiceExited);
                if (e.From == gsPayout && !paid) q.Post(floorcode::kHandpayCancelled);
                break;
            case K::BillCredited:
                if (const std::optional<uint8_t> code = BillException(e.Amount)) {
                    q.Post(*code);
                    a.Floor.LastBillFace = static_cast<uint32_t>(e.Amount / kMoneyPerBillUnit);
                }
                break;
            case K::PayoutPaid: q.Post(floorcode::kHandpayReset); break;
            case K::PaidSpinStarted:
                q.Post(floorcode::kGameStarted);
                a.Floor.InGame = true;
                a.Floor.GameCoinOut = a.Lifetime[Meter::coin_out];
                ++gamesSincePowerUp_;
                break;
            case K::PayoutCalled:
                if (m.Credit > 0) q.Post(floorcode::kHandpayPending);
                break;
            case K::ServiceOpened: q.Post(floorcode::kServiceEntered); break;
            case K::GameEnded:
                // Only the end of a game whose start was reported: every 7E
                // has its 7F, and no 7F comes without one.
                if (!a.Floor.InGame) break;
                q.Post(floorcode::kGameEnded);
                if (a.Lifetime[Meter::coin_out] > a.Floor.GameCoinOut)
                    ++a.Floor.GamesWon;
                else
                    ++a.Floor.GamesLost;
                a.Floor.InGame = false;
                break;
            default: break;
        }
    }
    Store(a, q);
}

void FloorLink::Publish(const Machine& m, const Audit& a, uint64_t tick) {
    if (!thread_) return;
    sas::SasView v;
    v.ready = true;
    v.tick = tick;
    v.commandsTaken = commandsTaken_;
    const MeterSet& l = a.Lifetime;
    sas::SasMeters& s = v.meters;
    s.coinIn = l[Meter::coin_in];
    s.coinOut = l[Meter::coin_out];
    s.drop = l[Meter::bills_in_money];
    s.cancelledCredits = l[Meter::attendant_payouts_money];
    s.handpaidCancelled = l[Meter::attendant_payouts_money];
    s.creditsFromBills = l[Meter::bills_in_money];
    s.gamesPlayed = l[Meter::games_played];
    s.gamesWon = a.Floor.GamesWon;
    s.gamesLost = a.Floor.GamesLost;
    s.powerResets = l[Meter::power_ups];
    s.gamesSincePowerUp = gamesSincePowerUp_;
    s.gamesSinceDoorClosed = gamesSincePowerUp_;
    const uint64_t hundreds = l[Meter::test_bills_count];
    const uint64_t tens = l[Meter::bills_in_count] - hundreds;
    s.billsByFaceValue = {{10, tens}, {100, hundreds}};
    s.billsValue = l[Meter::bills_in_money] / 10;
    v.credit = m.Credit > 0 ? static_cast<uint64_t>(m.Credit) : 0;
    v.handpay.pending = m.GameState == gsPayout && m.Credit > 0;
    v.handpay.resettable = v.handpay.pending;
    v.handpay.amountCents = v.handpay.pending ? static_cast<uint64_t>(m.Credit) * 10 : 0;
    v.info.denominationCode = DenominationCode(m.Denominations[m.DenominationIndex]);
    v.info.maxBet = 180;  // 9 lines of 20 credits
    v.info.basePercentage = "8000";
    if (a.Floor.LastBillFace != 0) {
        v.lastBill.faceValue = a.Floor.LastBillFace;
        v.lastBill.count = s.BillCount(a.Floor.LastBillFace);
    }
    v.playDisabled = a.Floor.PlayDisabled;
    v.billsDisabled = a.Floor.BillsDisabled;
    v.clockOffsetSeconds = a.Floor.ClockOffset;
    s.aftCashableInCents = a.Floor.AftInMoney * 10;
    s.aftCashableInCount = a.Floor.AftInCount;
    s.aftCashableOutCents = a.Floor.AftOutMoney * 10;
    s.aftCashableOutCount = a.Floor.AftOutCount;
    v.exceptions = Queue(a);
    thread_->Publish(v);
    if (aftLink_) aftLink_->Publish({true, aft_, Facts(m, a, lastGameRuns_, setup_.WallClock() + a.Floor.ClockOffset), aftRequestsTaken_});
}

sas::LinkStatus FloorLink::Status() const { return thread_ ? thread_->Status() : sas::LinkStatus{}; }

}  // namespace korvath
