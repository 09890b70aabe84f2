// The cash meters: every way money moves keeps the balance at 0.
#include <gtest/gtest.h>

#include <functional>

#include "core/CashMeters.h"
#include "core/Wrap.h"
#include "tests/state/StateRig.h"

namespace korvath {
namespace {

using test::StartedMachine;

// In `state` (idle by default) with `credit` money on the meter; the bills
// accepted are what makes the meters balance.
void WithCredit(Machine& m, int32_t credit, uint8_t state = gsIdle) {
    m.GameState = state;
    m.PrevGameState = state;
    m.StateTicks = state == gsIdle ? 1 : 0;
    m.Win = 0;
    m.Paid = 0;
    m.AvailablePrize = 0;
    m.Credit = credit;
    m.MoneyInserted = WrapAdd(m.MoneyInserted, MoneyImbalance(m));
}

struct MoneyEvent {
    const char* what;
    std::function<void(StartedMachine&)> before;  // puts the machine where the event happens
    uint16_t key;                                 // pressed before the one tick
    uint8_t shift;
    std::function<void(const Machine& was, const Machine& is)> check;  // that the event did happen
};

TEST(CashMeters, EveryMoneyEventKeepsTheBalance) {
    const std::vector<MoneyEvent> events = {
        {"bill", [](StartedMachine& s) { WithCredit(s.m, 0); }, test::kBill, 0,
         [](const Machine& was, const Machine& is) {
             EXPECT_EQ(is.Credit, was.Credit + 100);
             EXPECT_EQ(is.MoneyInserted, was.MoneyInserted + 100);
         }},
        {"stake", [](StartedMachine& s) { WithCredit(s.m, 5000); s.m.Lines = 9; s.m.BetPerLine = 2; },
         test::kEnter, 0,
         [](const Machine& was, const Machine& is) {
             EXPECT_EQ(is.TotalIn, was.TotalIn + 180);
             EXPECT_EQ(is.Credit, was.Credit - 180);
         }},
        {"collect",
         [](StartedMachine& s) {
             WithCredit(s.m, 3000, gsCollect);
             s.m.Win = 75;
         },
         0, 0,
         [](const Machine& was, const Machine& is) {
             EXPECT_EQ(is.Credit, was.Credit + 750);
             EXPECT_EQ(is.TotalOut, was.TotalOut + 750);
         }},
        {"free games end",
         [](StartedMachine& s) {
             WithCredit(s.m, 4000, gsFreeGamesEnd);
             s.m.FreeGames = 1;
             s.m.FreeGamesWin = 120;
         },
         0, 0,
         [](const Machine& was, const Machine& is) {
             EXPECT_EQ(is.Credit, was.Credit - 1200) << "the free games' wins are taken back to be offered again";
             EXPECT_EQ(is.Win, 120);
         }},
        {"attendant payout with a remainder",
         [](StartedMachine& s) { WithCredit(s.m, 12345, gsPayout); },
         0, test::kAlt,
         [](const Machine& was, const Machine& is) {
             EXPECT_EQ(is.Credit, 0);
             EXPECT_EQ(is.MoneyPaidOut, was.MoneyPaidOut + 12340);
             EXPECT_EQ(is.MoneyDiscarded, was.MoneyDiscarded + 5);
         }},
        {"remainder below one credit dropped", [](StartedMachine& s) { WithCredit(s.m, 7); }, 0, 0,
         [](const Machine& was, const Machine& is) {
             EXPECT_EQ(is.Credit, 0);
             EXPECT_EQ(is.MoneyDiscarded, was.MoneyDiscarded + 7);
         }},
        {"credit over the limit cleared", [](StartedMachine& s) { WithCredit(s.m, 9999950); }, test::kBill, 0,
         [](const Machine& was, const Machine& is) {
             EXPECT_EQ(is.Credit, 0);
             EXPECT_EQ(is.MoneyDiscarded, was.MoneyDiscarded + 10000050);
         }},
    };
    for (const MoneyEvent& e : events) {
        SCOPED_TRACE(e.what);
        StartedMachine s(12);
        // A machine with some history on every meter.
        s.m.TotalIn = 250000;
        s.m.TotalOut = 180000;
        s.m.MoneyPaidOut = 6000;
        s.m.MoneyDiscarded = 30;
        e.before(s);
        ASSERT_EQ(MoneyImbalance(s.m), 0);
        const Machine was = s.m;
        if (e.key || e.shift) s.Press(e.key, e.shift);
        s.Tick();
        e.check(was, s.m);
        EXPECT_EQ(MoneyImbalance(s.m), 0);
    }
}

TEST(CashMeters, ImbalanceIsTheMoneyMadeOrLost) {
    StartedMachine s(3);
    ASSERT_EQ(MoneyImbalance(s.m), 0) << "start-up balances";
    s.m.Credit += 10;
    EXPECT_EQ(MoneyImbalance(s.m), 10);
    s.m.MoneyDiscarded += 25;
    EXPECT_EQ(MoneyImbalance(s.m), 35);
    // Meters that wrapped round still balance.
    Machine w = s.m;
    w.MoneyDiscarded -= 35;
    w.TotalIn = INT32_MAX;
    w.MoneyInserted = WrapAdd(w.MoneyInserted, WrapSub(INT32_MAX, s.m.TotalIn));
    ASSERT_EQ(MoneyImbalance(w), 0);
    w.TotalIn = WrapAdd(w.TotalIn, 900);
    w.Credit -= 900;
    EXPECT_EQ(MoneyImbalance(w), 0);
}

}  // namespace
}  // namespace korvath
