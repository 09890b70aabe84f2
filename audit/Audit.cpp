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

}  // namespace korvath
