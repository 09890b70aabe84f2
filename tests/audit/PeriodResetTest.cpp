// The meters only count up: a period reset before every tick of a long
// session, with free-game series whose win the double-up loses, leaves every
// period meter within its lifetime meter (none below zero), no lifetime
// meter going back, the money identity true after every tick and no recalled
// game with a negative win. And a state saved in the middle of a series by
// the version before the held term goes on the same way.
#include <gtest/gtest.h>

#include <string>

#include "audit/Auditor.h"
#include "core/CashMeters.h"
#include "core/Ids.h"
#include "machine/Form.h"
#include "platform/HeadlessPlatform.h"
#include "state/AuditFields.h"
#include "state/FieldCodec.h"
#include "state/StateFile.h"
#include "tests/support/SharedCombTable.h"

namespace korvath {
namespace {

// A player who looks at the machine: bills when the credit runs low, a spin
// in idle, the double-up for every win offered (a series' win included) with
// the first card until it is lost, and the buttons in turn elsewhere.
uint16_t ReactiveKey(const Machine& m, int64_t tick) {
    switch (m.GameState) {
        case gsIdle: return m.Credit < 200 ? vkC : vkEnter;
        case gsWinWait: return m.FreeGames == 0 ? vk0 : vkEnter;
        case gsCardChoice: return vk3;
        default: {
            static constexpr uint16_t kTurn[] = {vkEnter, vk1, vk3, vk5, vk7, vk9};
            return kTurn[(tick / 8) % 6];
        }
    }
}

TEST(PeriodReset, AResetAtEveryTickLeavesEveryMeterAtOrAboveZeroAndTheIdentityTrue) {
    NullPlatform platform;
    Machine m;
    m.CombTable = test::SharedCombTable();
    m.Form1 = &platform;
    StartupOptions options;
    options.IniPath = "/nonexistent/korvath-period-test/game.ini";
    options.Seed = 20261218;
    FormCreate(m, options);
    Audit a;
    int seriesLost = 0;     // series' wins lost in the double-up
    bool seriesWin = false;  // a series' win is on offer or in the double-up
    uint64_t recalled = 0;
    constexpr int64_t kMostTicks = 1500000;
    int64_t tick = 1;
    for (; tick <= kMostTicks && seriesLost < 3; ++tick) {
        if (tick % 8 == 0) FormKeyDown(m, ReactiveKey(m, tick), 0);
        a.ResetPeriod(0);
        const TickBefore before = TickBefore::Of(m);
        const MeterSet lifetime = a.Lifetime;
        DXTimer1Timer(m);
        AuditTick(before, m, a, 0);

        if (before.GameState != gsFreeGamesEnd && m.GameState == gsFreeGamesEnd) seriesWin = true;
        if (seriesWin && before.GameState == gsCardReveal && m.GameState == gsCardLose) ++seriesLost;
        if (seriesWin && (m.GameState == gsIdle || m.GameState == gsCollect)) seriesWin = false;

        for (int i = 0; i < kMeterCount; ++i) {
            const Meter meter = static_cast<Meter>(i);
            if (meter == Meter::period_resets) continue;
            ASSERT_LE(a.Period[meter], a.Lifetime[meter])
                << "tick " << tick << ": the period " << MeterName(meter) << " is below zero";
            ASSERT_GE(a.Lifetime[meter], lifetime[meter])
                << "tick " << tick << ": the lifetime " << MeterName(meter) << " went back";
        }
        ASSERT_EQ(CheckMeters(m, a), "") << "tick " << tick;
        ASSERT_EQ(MoneyImbalance(m), 0) << "tick " << tick;
        if (m.FreeGames == 0) {
            ASSERT_EQ(a.HeldWin, 0u) << "tick " << tick << ": held outside a series";
        }
        for (; recalled < a.GameRecall.LastNumber && !a.GameRecall.Games.empty(); ++recalled)
            ASSERT_GE(a.GameRecall.Games.back().Win, 0) << "tick " << tick << ": game " << a.GameRecall.LastNumber;
    }
    EXPECT_EQ(seriesLost, 3) << "after " << tick << " ticks: the series' wins lost in the double-up";
    EXPECT_GT(a.Lifetime[Meter::free_games_won], 0u);
    EXPECT_GT(a.Lifetime[Meter::double_up_lost], 0u);
}

// The version before the held term counted a running series' wins in
// coin_out and saved no held term. Its slot, decoded at any tick of a
// series, holds what the series won so far (from the machine) with the start
// values moved by it: the identity holds, and through the series' end and a
// lost double-up no meter goes back.
TEST(PeriodReset, AStateSavedInASeriesBeforeTheHeldTermIsUpgraded) {
    NullPlatform platform;
    Machine m;
    m.CombTable = test::SharedCombTable();
    m.Form1 = &platform;
    StartupOptions options;
    options.IniPath = "/nonexistent/korvath-period-test/game.ini";
    options.Seed = 777;
    FormCreate(m, options);
    Audit a;
    int seriesTicks = 0, upgrades = 0;
    for (int64_t tick = 1; tick <= 1500000 && upgrades < 40; ++tick) {
        if (tick % 8 == 0) FormKeyDown(m, ReactiveKey(m, tick), 0);
        const TickBefore before = TickBefore::Of(m);
        DXTimer1Timer(m);
        AuditTick(before, m, a, 0);
        if (m.FreeGames == 0) continue;
        // What the machine says the series has on the credit is what is held.
        Audit probe;
        HoldRunningSeries(m, probe);
        ASSERT_EQ(probe.HeldWin, a.HeldWin) << "tick " << tick << ", GameState " << int(m.GameState);
        if (a.HeldWin == 0 || ++seriesTicks % 97 != 0) continue;

        // The earlier version's slot at this tick, then 3000 ticks on from it.
        ++upgrades;
        Audit earlier = a;
        earlier.Lifetime[Meter::coin_out] += earlier.HeldWin;
        earlier.Period[Meter::coin_out] += earlier.HeldWin;
        earlier.HeldWin = 0;
        // That slot ends after the bill log's part: no held term, and no floor
        // link's part after it.
        std::vector<uint8_t> payload = EncodeSavedState(m, earlier);
        std::vector<uint8_t> floorPart;
        statefile::Encoder floor(floorPart);
        statefile::FloorFields(earlier.Floor, floor);
        payload.resize(payload.size() - floorPart.size() - 8);
        Machine next = m;
        Audit upgraded;
        std::string error;
        ASSERT_TRUE(DecodeSavedState(payload, next, upgraded, error)) << error;
        EXPECT_EQ(upgraded.HeldWin, a.HeldWin);
        EXPECT_EQ(upgraded.Lifetime[Meter::coin_out], earlier.Lifetime[Meter::coin_out]) << "nothing goes back";
        ASSERT_EQ(CheckMeters(next, upgraded), "") << "tick " << tick;
        Machine copy = m;
        for (int64_t t = 1; t <= 3000; ++t) {
            if ((tick + t) % 8 == 0) FormKeyDown(copy, ReactiveKey(copy, tick + t), 0);
            const TickBefore b = TickBefore::Of(copy);
            const MeterSet lifetime = upgraded.Lifetime;
            DXTimer1Timer(copy);
            AuditTick(b, copy, upgraded, 0);
            ASSERT_EQ(CheckMeters(copy, upgraded), "") << "tick " << tick << " + " << t;
            for (int i = 0; i < kMeterCount; ++i)
                ASSERT_GE(upgraded.Lifetime.Values[i], lifetime.Values[i]) << MeterName(static_cast<Meter>(i));
        }
    }
    EXPECT_EQ(upgrades, 40) << "slots saved in a series with wins held";
}

}  // namespace
}  // namespace korvath
