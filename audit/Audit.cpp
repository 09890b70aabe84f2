#include "audit/Audit.h"

namespace korvath {

namespace {

constexpr const char* kMeterNames[kMeterCount] = {
#define KORVATH_METER_NAME(name) #name,
    KORVATH_METERS(KORVATH_METER_NAME)
#undef KORVATH_METER_NAME
};

}  // namespace

const char* MeterName(Meter meter) { return kMeterNames[static_cast<size_t>(meter)]; }

const char* MeterLabel(Meter meter) {
    switch (meter) {
        case Meter::games_played: return "Games played";
        case Meter::free_games_played: return "Free games played";
        case Meter::coin_in: return "Coin in";
        case Meter::coin_out: return "Coin out";
        case Meter::bills_in_count: return "Bills taken";
        case Meter::bills_in_money: return "Money from bills";
        case Meter::test_bills_count: return "Test bills";
        case Meter::test_bills_money: return "Money from test bills";
        case Meter::attendant_payouts_count: return "Attendant payouts";
        case Meter::attendant_payouts_money: return "Paid out by attendant";
        case Meter::money_discarded: return "Money discarded";
        case Meter::double_up_rounds: return "Double-up rounds";
        case Meter::double_up_won: return "Double-up rounds won";
        case Meter::double_up_lost: return "Double-up rounds lost";
        case Meter::double_up_drawn: return "Double-up rounds drawn";
        case Meter::double_up_wagered: return "Double-up stakes";
        case Meter::double_up_paid: return "Double-up paid";
        case Meter::bonus_games: return "Bonus games";
        case Meter::bonus_won: return "Won in bonus games";
        case Meter::free_game_series: return "Free-game series";
        case Meter::free_games_won: return "Won in free games";
        case Meter::super_wins: return "Super wins";
        case Meter::super_win_paid: return "Paid as super wins";
        case Meter::power_ups: return "Power-ups";
        case Meter::restores: return "Restored from state";
        case Meter::state_faults: return "State file faults";
        case Meter::service_opens: return "Service screen opened";
        case Meter::audit_opens: return "Audit screens opened";
        case Meter::period_resets: return "Period resets";
    }
    return "unknown meter";
}

bool IsMoneyMeter(Meter meter) {
    switch (meter) {
        case Meter::coin_in:
        case Meter::coin_out:
        case Meter::bills_in_money:
        case Meter::test_bills_money:
        case Meter::attendant_payouts_money:
        case Meter::money_discarded: return true;
        default: return false;
    }
}

const char* EventName(EventCode code) {
    switch (code) {
#define KORVATH_EVENT_NAME(name, number) \
    case EventCode::name: return #name;
        KORVATH_EVENTS(KORVATH_EVENT_NAME)
#undef KORVATH_EVENT_NAME
    }
    return "unknown";
}

bool IsEventCode(uint16_t code) {
    switch (code) {
#define KORVATH_EVENT_CASE(name, number) case number:
        KORVATH_EVENTS(KORVATH_EVENT_CASE)
#undef KORVATH_EVENT_CASE
        return true;
        default: return false;
    }
}

void Audit::Log(int64_t time, EventCode code, int64_t amount, std::string text) {
    if (text.size() > kEventTextSize) text.resize(kEventTextSize);
    AuditEvent e;
    e.Seq = ++LastEventSeq;
    e.Time = time;
    e.Game = GameNumber();
    e.Code = code;
    e.Amount = amount;
    e.Text = std::move(text);
    if (Events.size() >= kEventLogSize) Events.erase(Events.begin(), Events.begin() + (Events.size() - kEventLogSize + 1));
    Events.push_back(std::move(e));
}

void Audit::LogBill(int64_t time, bool test, int64_t money) {
    AuditEvent b;
    b.Seq = ++LastBillSeq;
    b.Time = time;
    b.Game = GameNumber();
    b.Code = test ? EventCode::test_bill : EventCode::bill;
    b.Amount = money;
    if (Bills.size() >= kBillLogSize) Bills.erase(Bills.begin(), Bills.begin() + (Bills.size() - kBillLogSize + 1));
    Bills.push_back(std::move(b));
}

void Audit::Count(Meter meter, uint64_t by) {
    Lifetime[meter] += by;
    Period[meter] += by;
}

uint64_t Audit::GameNumber() const { return Lifetime[Meter::games_played] + Lifetime[Meter::free_games_played]; }

void Audit::ResetPeriod(int64_t time) {
    Log(time, EventCode::period_reset);
    for (int i = 0; i < kMeterCount; ++i) {
        const Meter meter = static_cast<Meter>(i);
        if (Period[meter] != 0) Log(time, EventCode::period_meter, static_cast<int64_t>(Period[meter]), MeterName(meter));
    }
    Period = MeterSet{};
    ++Lifetime[Meter::period_resets];
}

GameTransfers TransfersAround(const std::vector<AuditEvent>& events, const RecallGame& g) {
    size_t from = 0;
    for (size_t i = events.size(); i > 0; --i)
        if (events[i - 1].Code == EventCode::ram_clear) {
            from = i;
            break;
        }
    GameTransfers t;
    for (size_t i = from; i < events.size(); ++i) {
        const AuditEvent& e = events[i];
        if (e.Code != EventCode::aft_in && e.Code != EventCode::aft_out) continue;
        const RecallTransfer r{e.Seq, e.Time, e.Code == EventCode::aft_in, e.Amount, e.Text};
        if (e.Game + 1 == g.Number) t.Before.push_back(r);
        if (g.Complete && e.Game == g.Number) t.After.push_back(r);
    }
    return t;
}

}  // namespace korvath
