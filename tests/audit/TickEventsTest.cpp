// The one reading of a tick: from the machine before and after it to the
// list of what happened.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "audit/TickEvents.h"
#include "core/Ids.h"
#include "math/ReelsMath.h"
#include "tests/state/StateRig.h"
#include "tools/sim/Policy.h"

namespace korvath {
namespace {

using K = TickEventKind;

std::vector<K> Kinds(const TickEvents& events) {
    std::vector<K> kinds;
    for (const TickEvent& e : events) kinds.push_back(e.Kind);
    return kinds;
}

std::string Names(const std::vector<K>& kinds) {
    std::string s;
    for (K k : kinds) s += std::to_string(static_cast<int>(k)) + " ";
    return s;
}

struct Case {
    const char* name;
    uint8_t was, is;
    std::function<void(Machine&)> change;  // from the machine before to the machine after
    bool gameOpen;
    std::vector<K> want;
};

TEST(ReadTick, NamesWhatEachKindOfTickDid) {
    const Case cases[] = {
        {"a quiet tick", gsIdle, gsIdle, [](Machine&) {}, false, {}},
        {"idle with a spin open but ended already", gsWinShow, gsWinShow, [](Machine&) {}, true, {}},
        {"a bill", gsIdle, gsIdle, [](Machine& m) { m.MoneyInserted += 100; }, false, {K::BillCredited}},
        {"a paid spin", gsIdle, gsSpin, [](Machine& m) { m.TotalIn += 90; }, false,
         {K::StateEntered, K::PaidSpinStarted}},
        {"a free spin", gsIdle, gsSpin, [](Machine&) {}, false, {K::StateEntered, K::FreeSpinStarted}},
        {"a bill and a free spin in one tick", gsIdle, gsSpin, [](Machine& m) { m.MoneyInserted += 100; }, false,
         {K::StateEntered, K::BillCredited, K::FreeSpinStarted}},
        {"a super win", gsIdle, gsSuperWin, [](Machine& m) { m.TotalIn += 90; }, false,
         {K::StateEntered, K::PaidSpinStarted, K::SuperWinStarted}},
        {"idle to help is no spin", gsIdle, gsHelp, [](Machine&) {}, false, {K::StateEntered}},
        {"the bonus scatter", gsWinWait, gsBonusScatter, [](Machine&) {}, true,
         {K::StateEntered, K::BonusScatterShown}},
        {"free games awarded", gsFreeScatter, gsFreeScatter, [](Machine& m) { m.FreeGames += 6; }, true,
         {K::FreeGamesAwarded}},
        {"into the double-up", gsWinWait, gsCardDeal, [](Machine&) {}, true, {K::StateEntered, K::DoubleUpEntered}},
        {"the dealer's card", gsCardDeal, gsCardChoice, [](Machine&) {}, true, {K::StateEntered, K::DoubleUpDealt}},
        {"the dealer's card sent back", gsCardChoice, gsCardReplace, [](Machine&) {}, true,
         {K::StateEntered, K::DoubleUpReplaced}},
        {"a card picked", gsCardChoice, gsCardReveal, [](Machine&) {}, true, {K::StateEntered, K::DoubleUpPicked}},
        {"won", gsCardReveal, gsCardWin, [](Machine&) {}, true, {K::StateEntered, K::DoubleUpWon}},
        {"drawn", gsCardReveal, gsCardDraw, [](Machine&) {}, true, {K::StateEntered, K::DoubleUpDrawn}},
        {"lost", gsCardReveal, gsCardLose, [](Machine&) {}, true, {K::StateEntered, K::DoubleUpLost}},
        {"collected on the dealt card", gsCardChoice, gsCollect, [](Machine&) {}, true,
         {K::StateEntered, K::DoubleUpCollected, K::DoubleUpLeft}},
        {"into the bonus game", gsBonusScatter, gsBonusIntro, [](Machine&) {}, true,
         {K::StateEntered, K::BonusEntered}},
        {"a barrel opened", gsBonusPick, gsBonusOpen, [](Machine&) {}, true, {K::StateEntered, K::BonusPicked}},
        {"an object picked", gsBonusMultPick, gsBonusMultOpen, [](Machine& m) { m.BonusChosen = 2; }, true,
         {K::StateEntered, K::BonusMultPicked}},
        {"the bonus game over", gsBonusMultPick, gsCollect, [](Machine&) {}, true, {K::StateEntered, K::BonusEnded}},
        {"a super win digit", gsSuperWin, gsSuperWinDigit, [](Machine&) {}, true,
         {K::StateEntered, K::SuperWinDigit}},
        {"the super win paid", gsSuperWinDigit, gsCollect, [](Machine& m) { m.Win = 500; }, true,
         {K::StateEntered, K::SuperWinPaid}},
        {"a free series' win offered", gsFreeGamesEnd, gsFreeGamesEnd,
         [](Machine& m) {
             m.TotalOut -= 300;
             m.Win = 30;
         },
         true, {K::FreeSeriesWinOffered}},
        {"the attendant called", gsIdle, gsPayout, [](Machine&) {}, false, {K::StateEntered, K::PayoutCalled}},
        {"the attendant paid", gsPayout, gsIdle, [](Machine& m) { m.MoneyPaidOut += 500; }, false,
         {K::StateEntered, K::PayoutPaid}},
        {"a credit over the limit cleared", gsIdle, gsIdle, [](Machine& m) { m.MoneyDiscarded += 20000000; }, false,
         {K::MoneyDiscarded}},
        {"the service screen", gsIdle, gsService, [](Machine&) {}, false, {K::StateEntered, K::ServiceOpened}},
        // The ends of spins and games.
        {"a paid game over", gsCollect, gsIdle, [](Machine&) {}, true,
         {K::StateEntered, K::WinCollected, K::SpinOver, K::GameEnded}},
        {"the start win collected: no game", gsCollect, gsIdle, [](Machine&) {}, false,
         {K::StateEntered, K::WinCollected}},
        {"a spin that awarded free games", gsFreeScatter, gsIdle, [](Machine& m) { m.FreeGames = 6; }, true,
         {K::StateEntered, K::SpinOver}},
        {"the last free spin, nothing won in the series", gsCollect, gsIdle, [](Machine& m) { m.FreeGames = 1; },
         true, {K::StateEntered, K::WinCollected, K::SpinOver, K::GameEnded}},
        {"the last free spin, the series' win to be offered", gsCollect, gsIdle,
         [](Machine& m) {
             m.FreeGames = 1;
             m.FreeGamesWin = 40;
         },
         true, {K::StateEntered, K::WinCollected}},
    };
    for (const Case& c : cases) {
        Machine before;
        before.GameState = c.was;
        before.FreeGames = c.name == std::string("free games awarded") ? 0 : before.FreeGames;
        Machine after = before;
        after.GameState = c.is;
        c.change(after);
        const TickEvents events = ReadTick(TickBefore::Of(before), after, c.gameOpen);
        EXPECT_EQ(Kinds(events), c.want) << c.name << ": got " << Names(Kinds(events));
    }
}

TEST(ReadTick, CarriesTheAmountsAndWhere) {
    Machine before;
    before.GameState = gsIdle;
    before.TotalIn = 1000;
    before.MoneyInserted = 50;
    Machine after = before;
    after.GameState = gsSpin;
    after.TotalIn = 1090;
    after.MoneyInserted = 150;
    TickEvents events = ReadTick(TickBefore::Of(before), after, false);
    ASSERT_NE(events.Find(K::StateEntered), nullptr);
    EXPECT_EQ(events.Find(K::StateEntered)->Index, gsSpin);
    EXPECT_EQ(events.Find(K::StateEntered)->From, gsIdle);
    EXPECT_EQ(events.Find(K::PaidSpinStarted)->Amount, 90);
    EXPECT_EQ(events.Find(K::BillCredited)->Amount, 100);

    // Counters wrap: a bill across 2^31 is still that bill.
    before.MoneyInserted = INT32_MAX - 40;
    after = before;
    after.MoneyInserted = static_cast<int32_t>(static_cast<uint32_t>(INT32_MAX) + 60);
    events = ReadTick(TickBefore::Of(before), after, false);
    ASSERT_EQ(Kinds(events), std::vector<K>{K::BillCredited});
    EXPECT_EQ(events.Find(K::BillCredited)->Amount, 100);

    // The bonus game keeps the win it began with; its end says the state it
    // ended in (an early end by Start is from the second phase).
    before = Machine{};
    before.GameState = gsBonusScatter;
    before.Win = 70;
    after = before;
    after.GameState = gsBonusIntro;
    after.Win = 75;
    EXPECT_EQ(ReadTick(TickBefore::Of(before), after, true).Find(K::BonusEntered)->Amount, 70);
    before.GameState = gsBonusMultPick;
    after.GameState = gsCollect;
    after.Win = 300;
    const TickEvents ended = ReadTick(TickBefore::Of(before), after, true);
    EXPECT_EQ(ended.Find(K::BonusEnded)->Amount, 300);
    EXPECT_EQ(ended.Find(K::BonusEnded)->From, gsBonusMultPick);
}

TEST(ReadTick, ReadsTheWonLinesTheScreenWasMadeToWin) {
    Machine before;
    before.GameState = gsSpin;
    Machine after = before;
    after.GameState = gsWinShow;
    after.Lines = 3;
    after.BetPerLine = 2;
    for (uint8_t& s : after.Screen) s = 2;  // every line: five of symbol 2
    after.WinLines[0] = 1;
    after.WinLines[2] = 1;  // line 1 not marked by the screen's generation
    after.WinLines[5] = 1;  // beyond the lines played
    const TickEvents events = ReadTick(TickBefore::Of(before), after, true);
    std::vector<int> lines;
    for (const TickEvent& e : events) {
        if (e.Kind != K::LineWon) continue;
        lines.push_back(e.Index);
        EXPECT_EQ(e.Symbol, 2);
        EXPECT_EQ(e.Start, 0);
        EXPECT_EQ(e.Count, 5);
        EXPECT_EQ(e.Amount, PayTable[2 * 3 + 2] * 2);
    }
    EXPECT_EQ(lines, (std::vector<int>{0, 2}));
    EXPECT_TRUE(events.Has(K::ReelsStopped));
}

// Played for a while, every tick the quick test calls quiet has no event at
// all when read in full, and the spins that start all end.
TEST(ReadTick, AQuietTickHasNoEventsInAPlayedRun) {
    test::StartedMachine s(7);
    test::WithPlayedStakes(s.m);
    s.m.Credit += 400000;  // enough to play the whole run without bills
    s.m.MoneyInserted += 400000;
    sim::PolicyOptions options;
    options.Double = sim::DoubleRule::Once;
    sim::Policy player(options);
    bool open = false;
    int starts = 0, overs = 0, quiet = 0, rounds = 0, ended = 0;
    for (int tick = 0; tick < 60000; ++tick) {
        if (const sim::Key k = player.Next(s.m); k.Code != 0) s.Press(k.Code, k.Shift);
        const TickBefore before = TickBefore::Of(s.m);
        s.Tick();
        const TickEvents full = ReadTickChanges(before, s.m, open);
        if (QuietTick(before, s.m, open)) {
            ++quiet;
            ASSERT_EQ(full.size(), 0u) << "tick " << tick << ": " << Names(Kinds(full));
        }
        EXPECT_EQ(Kinds(ReadTick(before, s.m, open)), Kinds(full)) << "tick " << tick;
        starts += full.Has(K::PaidSpinStarted) || full.Has(K::FreeSpinStarted);
        overs += full.Has(K::SpinOver);
        rounds += full.Has(K::DoubleUpPicked);
        ended += full.Has(K::GameEnded);
        open = (open || full.Has(K::PaidSpinStarted) || full.Has(K::FreeSpinStarted)) && !full.Has(K::SpinOver);
    }
    EXPECT_GT(starts, 100);
    EXPECT_GT(quiet, 30000);
    EXPECT_EQ(overs, starts - (open ? 1 : 0));
    EXPECT_GT(rounds, 10);
    EXPECT_GT(ended, 100);
    EXPECT_LE(ended, overs);
}

}  // namespace
}  // namespace korvath
