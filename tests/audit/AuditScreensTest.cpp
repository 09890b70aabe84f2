// The audit screens: their keys, what each page prints, and the pages drawn
// with the generated assets (written to audit-shots/ in the build folder for
// review).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audit/AuditScreens.h"
#include "audit/AuditText.h"
#include "audit/Auditor.h"
#include "core/Ids.h"
#include "core/Wrap.h"
#include "platform/Assets.h"
#include "platform/HeadlessPlatform.h"
#include "tests/support/RecordingPlatform.h"

namespace korvath {
namespace {

using test::PrintCall;
using test::RecordingPlatform;

constexpr int64_t kBase = 1797607947;  // 2026-12-18 15:32:27 UTC
constexpr int kVisits = 20;            // the fixture's audit visits after its other events: two events each
constexpr int kBills = 40;             // and its bills in the bill log

// A machine and its audit after long play: meters past 32 bits, money that
// balances, a log of every kind of event and more than a screenful of bills.
struct Cabinet {
    Machine M;
    Audit A;
    int64_t Now = kBase + 100;
    AuditView View() const { return {M, A, Now}; }
};

Cabinet MakeCabinet() {
    Cabinet c;
    Audit& a = c.A;
    MeterSet& l = a.Lifetime;
    l[Meter::games_played] = 1234567890;
    l[Meter::free_games_played] = 45678;
    l[Meter::coin_in] = 12345678901;   // 1234567890.1
    l[Meter::coin_out] = 11000000000;  // 89.1 % of coin_in
    l[Meter::bills_in_count] = 150000;
    l[Meter::bills_in_money] = 1500000000;
    l[Meter::test_bills_count] = 20;
    l[Meter::test_bills_money] = 2000;
    l[Meter::attendant_payouts_count] = 1000;
    l[Meter::attendant_payouts_money] = 100000000;
    l[Meter::money_discarded] = 55;
    l[Meter::double_up_rounds] = 800;
    l[Meter::double_up_won] = 390;
    l[Meter::double_up_lost] = 400;
    l[Meter::double_up_drawn] = 10;
    l[Meter::double_up_wagered] = 16000;
    l[Meter::double_up_paid] = 15600;
    l[Meter::bonus_games] = 12345;
    l[Meter::bonus_won] = 987654;
    l[Meter::free_game_series] = 5000;
    l[Meter::free_games_won] = 250000;
    l[Meter::super_wins] = 3;
    l[Meter::super_win_paid] = 30000;
    l[Meter::power_ups] = 17;
    l[Meter::restores] = 16;
    l[Meter::state_faults] = 1;
    l[Meter::service_opens] = 4;
    l[Meter::audit_opens] = 9;
    l[Meter::period_resets] = 2;
    for (int i = 0; i < kMeterCount; ++i) a.Period.Values[static_cast<size_t>(i)] = l.Values[static_cast<size_t>(i)] / 3;
    // The machine's counters as the meters say they must be.
    c.M.TotalIn = static_cast<int32_t>(static_cast<uint32_t>(a.StartTotalIn) + static_cast<uint32_t>(l[Meter::coin_in]));
    c.M.TotalOut =
        static_cast<int32_t>(static_cast<uint32_t>(a.StartTotalOut) + static_cast<uint32_t>(l[Meter::coin_out]));
    c.M.Credit = static_cast<int32_t>(a.StartCredit + 1500000000 - 12345678901 + 11000000000 - 100000000 - 55);

    a.Log(kBase - 3 * 86400, EventCode::power_up, 0, "1.4.0");
    a.Log(kBase - 3 * 86400, EventCode::state_restored, 812, "B");
    a.Log(kBase - 3 * 86400, EventCode::comb_loaded);
    a.Log(kBase - 86400, EventCode::state_damaged, 0, "state.bin.damaged-1");
    a.Log(kBase - 7200, EventCode::period_reset);
    a.Log(kBase - 7200, EventCode::period_meter, 12345, "coin_in");
    a.Log(kBase - 7200, EventCode::period_meter, 77, "games_played");
    a.Log(kBase - 3600, EventCode::attendant_payout, 12345);
    a.Log(kBase - 1800, EventCode::save_failed, 0, "disk full");
    for (int i = 0; i < kVisits; ++i) {
        a.Log(kBase - 2 * kVisits + 2 * i, EventCode::audit_opened);
        a.Log(kBase - 2 * kVisits + 2 * i + 1, EventCode::audit_closed);
    }
    // Bills, a test bill every tenth, the newest one second before kBase.
    for (int i = 0; i < kBills; ++i) a.LogBill(kBase - kBills + i, i % 10 == 9, i % 10 == 9 ? 1000 : 100);

    // The latest game in the recall: a spin with one won line.
    RecallGame g;
    g.Number = a.GameNumber();
    g.Time = kBase - 5;
    g.Denomination = 1;
    g.Lines = 9;
    g.BetPerLine = 1;
    g.Stake = 9;
    g.CreditBefore = 109;
    g.CreditAfter = 120;
    g.Spun = true;
    for (int i = 0; i < 15; ++i) g.Screen[i] = static_cast<uint8_t>(i % 9);
    g.LineCount = 1;
    g.Won[0] = {1, 4, 0, 3, 20};
    g.ReelsWin = 20;
    g.Win = 20;
    g.Complete = true;
    a.GameRecall.Add(g);

    MachineIdentity& id = a.Identity;
    id.Version = "1.4.0";
    id.Commit = "3f2c9e1a7b";
    id.CombSha256 = std::string(64, 'c');
    id.ProgramSha256 = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    id.AssetsSha256 = std::string(64, 'a');
    id.StatePath = "/var/lib/korvath/state.bin";
    id.TestMode = true;
    id.PowerUpTime = c.Now - (3 * 86400 + 3600 + 2 * 60 + 3);
    return c;
}

AuditScreenState On(int page) {
    AuditScreenState s;
    s.Page = page;
    return s;
}

RecordingPlatform Drawn(const AuditScreenState& s, const AuditView& v) {
    RecordingPlatform p;
    DrawAuditScreen(p, s, v);
    return p;
}

// The print call with exactly this text, or null.
const PrintCall* Printed(const RecordingPlatform& p, const std::string& text) {
    for (const PrintCall& c : p.prints)
        if (c.text == text) return &c;
    return nullptr;
}
// The print calls on the row of `label` (same y), left to right.
std::vector<PrintCall> RowOf(const RecordingPlatform& p, const std::string& label) {
    const PrintCall* l = Printed(p, label);
    std::vector<PrintCall> row;
    if (!l) return row;
    for (const PrintCall& c : p.prints)
        if (c.y == l->y) row.push_back(c);
    std::sort(row.begin(), row.end(), [](const PrintCall& a, const PrintCall& b) { return a.x < b.x; });
    return row;
}
std::vector<std::string> Texts(const std::vector<PrintCall>& row) {
    std::vector<std::string> t;
    for (const PrintCall& c : row) t.push_back(c.text);
    return t;
}
int RightEdge(const PrintCall& c) { return c.x + RecordingPlatform::kPrintAdvance * static_cast<int>(c.text.size()); }

// ---- keys -------------------------------------------------------------------------

TEST(AuditKeys, ZeroAndOneTurnThePagesRoundBothWays) {
    const Cabinet c = MakeCabinet();
    AuditScreenState s;
    std::vector<int> pages;
    for (int i = 0; i < kAuditPageCount + 1; ++i) {
        EXPECT_EQ(AuditKeyDown(s, vk0, 0, c.View()), AuditAction::None);
        pages.push_back(s.Page);
    }
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 3, 4, 5, 6, 0, 1}));
    s.Page = 0;
    AuditKeyDown(s, vk1, 0, c.View());
    EXPECT_EQ(s.Page, kAuditPageCount - 1);
    AuditKeyDown(s, vk1, 0, c.View());
    EXPECT_EQ(s.Page, kAuditPageCount - 2);
    // Keys without a meaning here change nothing.
    const AuditScreenState before = s;
    for (uint16_t key : std::vector<uint16_t>{vk7, vk9, vkEnter, vkC, vkH, vkF9, 0, 65535}) {
        EXPECT_EQ(AuditKeyDown(s, key, 0, c.View()), AuditAction::None) << key;
        EXPECT_EQ(s.Page, before.Page);
        EXPECT_EQ(s.Scroll, before.Scroll);
        EXPECT_FALSE(s.ResetArmed);
    }
}

TEST(AuditKeys, ThreeAndFiveScrollTheEventLogWithinIt) {
    const Cabinet c = MakeCabinet();
    const int events = static_cast<int>(c.A.Events.size());
    ASSERT_GT(events, kAuditEventRows);
    EXPECT_EQ(AuditMaxScroll(c.A), events - kAuditEventRows);
    AuditScreenState s = On(kAuditEvents);
    AuditKeyDown(s, vk3, 0, c.View());
    EXPECT_EQ(s.Scroll, 0);  // already at the newest
    AuditKeyDown(s, vk5, 0, c.View());
    EXPECT_EQ(s.Scroll, events - kAuditEventRows);  // a screenful, but not past the oldest
    AuditKeyDown(s, vk5, 0, c.View());
    EXPECT_EQ(s.Scroll, events - kAuditEventRows);
    AuditKeyDown(s, vk3, 0, c.View());
    EXPECT_EQ(s.Scroll, 0);
    // A page turn starts the next visit at the newest again.
    AuditKeyDown(s, vk5, 0, c.View());
    AuditKeyDown(s, vk0, 0, c.View());
    AuditKeyDown(s, vk1, 0, c.View());
    EXPECT_EQ(s.Page, kAuditEvents);
    EXPECT_EQ(s.Scroll, 0);

    // Without the view the bound is the fullest log; the drawing then shows
    // the oldest screenful.
    AuditScreenState blind = On(kAuditEvents);
    for (int i = 0; i < 100; ++i) AuditKeyDown(blind, vk5, 0);
    EXPECT_EQ(blind.Scroll, static_cast<int>(kEventLogSize) - kAuditEventRows);
    AuditKeyDown(blind, vk3, 0);
    EXPECT_EQ(blind.Scroll, static_cast<int>(kEventLogSize) - 2 * kAuditEventRows);
    for (int i = 0; i < 100; ++i) AuditKeyDown(blind, vk3, 0);
    EXPECT_EQ(blind.Scroll, 0);

    // A short log and the other pages do not scroll.
    Audit few;
    for (int i = 0; i < 5; ++i) few.Log(kBase, EventCode::bill, 10);
    const AuditView fewView{c.M, few, kBase};
    EXPECT_EQ(AuditMaxScroll(few), 0);
    AuditKeyDown(s, vk5, 0, fewView);
    EXPECT_EQ(s.Scroll, 0);
    for (int page : {kAuditMeters, kAuditBills, kAuditGames, kAuditIdentity}) {
        AuditScreenState t = On(page);
        AuditKeyDown(t, vk5, 0, c.View());
        EXPECT_EQ(t.Scroll, 0) << page;
    }
}

TEST(AuditKeys, PThenEnterOnTheMetersPageAsksForThePeriodReset) {
    const Cabinet c = MakeCabinet();
    struct Case {
        const char* What;
        int Page;
        std::vector<uint16_t> Keys;
        AuditAction Last;
        bool ArmedAfter;
        int PageAfter;
    };
    const Case cases[] = {
        {"P, Enter", kAuditMeters, {vkP, vkEnter}, AuditAction::ResetPeriod, false, kAuditMeters},
        {"P alone arms", kAuditMeters, {vkP}, AuditAction::None, true, kAuditMeters},
        {"P, P, Enter", kAuditMeters, {vkP, vkP, vkEnter}, AuditAction::ResetPeriod, false, kAuditMeters},
        {"Enter alone", kAuditMeters, {vkEnter}, AuditAction::None, false, kAuditMeters},
        {"P, 5 cancels", kAuditMeters, {vkP, vk5, vkEnter}, AuditAction::None, false, kAuditMeters},
        // The cancelling key does nothing else: the page stays.
        {"P, 0 cancels", kAuditMeters, {vkP, vk0}, AuditAction::None, false, kAuditMeters},
        {"P, 0, Enter", kAuditMeters, {vkP, vk0, vkEnter}, AuditAction::None, false, kAuditMeters},
        {"P, C cancels", kAuditMeters, {vkP, vkC, vkEnter}, AuditAction::None, false, kAuditMeters},
        {"P elsewhere", kAuditBills, {vkP, vkEnter}, AuditAction::None, false, kAuditBills},
        {"P on the log", kAuditEvents, {vkP}, AuditAction::None, false, kAuditEvents},
    };
    for (const Case& k : cases) {
        AuditScreenState s = On(k.Page);
        AuditAction last = AuditAction::None;
        int resets = 0;
        for (uint16_t key : k.Keys) {
            last = AuditKeyDown(s, key, 0, c.View());
            resets += last == AuditAction::ResetPeriod;
        }
        EXPECT_EQ(last, k.Last) << k.What;
        EXPECT_EQ(resets, k.Last == AuditAction::ResetPeriod ? 1 : 0) << k.What;
        EXPECT_EQ(s.ResetArmed, k.ArmedAfter) << k.What;
        EXPECT_EQ(s.Page, k.PageAfter) << k.What;
    }
}

// ---- what the pages print -------------------------------------------------------------

TEST(AuditPages, EveryPageHasItsPictureTitleNumberAndKeys) {
    const Cabinet c = MakeCabinet();
    for (int page = 0; page < kAuditPageCount; ++page) {
        const RecordingPlatform p = Drawn(On(page), c.View());
        ASSERT_GE(p.draws.size(), 2u) << page;
        EXPECT_EQ(p.draws[0], (test::DrawCall{ImageList::Audit, 0, 0, 0})) << "the background first";
        EXPECT_TRUE(p.Drew(ImageList::Audit, kAuditTitle + page, 130, 9)) << page;
        const std::string of = "page " + std::to_string(page + 1) + " of " + std::to_string(kAuditPageCount);
        EXPECT_NE(Printed(p, of), nullptr) << of;
        bool keys = false;
        for (const PrintCall& k : p.prints)
            keys = keys || (k.y == 456 && k.text.find("0 next  1 back") != std::string::npos &&
                            k.text.find("F2 close") != std::string::npos);
        EXPECT_TRUE(keys) << page;
        EXPECT_EQ(Printed(p, "0 next  1 back  3/5 scroll  F2 close") != nullptr,
                  page == kAuditEvents || page == kAuditBillLog)
            << page;
        EXPECT_EQ(Printed(p, "0 next  1 back  P+Enter reset period  F2 close") != nullptr, page == kAuditMeters);
        EXPECT_EQ(p.flips, 0) << "the host flips";
        // Everything stays on the screen; the table stays in its panel
        // (x 14..626, above the keys bar at 452).
        for (const PrintCall& k : p.prints) {
            EXPECT_GE(k.x, 0) << k.text;
            EXPECT_LE(RightEdge(k), 626) << "page " << page << ": " << k.text;
            if (k.y > 40) {
                EXPECT_GE(k.x, 14) << k.text;
                EXPECT_TRUE(k.y <= 452 - 13 || k.y == 456) << "page " << page << ": " << k.text << " at y " << k.y;
            }
        }
    }
}

TEST(AuditPages, MetersShowEveryMeterLifetimeAndPeriodSideBySide) {
    const Cabinet c = MakeCabinet();
    const RecordingPlatform p = Drawn(On(kAuditMeters), c.View());
    int lifetimeEdge = -1, periodEdge = -1;
    for (int i = 0; i < kMeterCount; ++i) {
        const Meter m = static_cast<Meter>(i);
        const std::vector<PrintCall> row = RowOf(p, MeterLabel(m));
        ASSERT_GE(row.size(), 3u) << MeterName(m);
        EXPECT_EQ(std::string(MeterLabel(m)).find('_'), std::string::npos) << MeterName(m);
        EXPECT_LE(std::string(MeterLabel(m)).size(), 24u) << MeterName(m);
        const std::string lifetime = row[row.size() - 2].text, period = row.back().text;
        const uint64_t l = c.A.Lifetime[m], q = c.A.Period[m];
        EXPECT_EQ(lifetime, IsMoneyMeter(m) ? FormatMoney(l) : std::to_string(l)) << MeterName(m);
        EXPECT_EQ(period, IsMoneyMeter(m) ? FormatMoney(q) : std::to_string(q)) << MeterName(m);
        // The figures are right-aligned in two columns, digit under digit.
        if (lifetimeEdge < 0) lifetimeEdge = RightEdge(row[row.size() - 2]), periodEdge = RightEdge(row.back());
        EXPECT_EQ(RightEdge(row[row.size() - 2]), lifetimeEdge) << MeterName(m);
        EXPECT_EQ(RightEdge(row.back()), periodEdge) << MeterName(m);
    }
    EXPECT_EQ(Texts(RowOf(p, "Coin in")), (std::vector<std::string>{"Coin in", "money", "1234567890.1", "411522630.0"}));
    EXPECT_EQ(Texts(RowOf(p, "Won in bonus games")), (std::vector<std::string>{"Won in bonus games", "credits", "987654", "329218"}));
    // Ten digits and more fit the columns: the largest meter does not run into
    // the names.
    Cabinet big = c;
    big.A.Lifetime[Meter::coin_in] = UINT64_MAX;
    big.A.Period[Meter::coin_in] = UINT64_MAX;
    const RecordingPlatform q = Drawn(On(kAuditMeters), big.View());
    const std::vector<PrintCall> row = RowOf(q, "Coin in");
    ASSERT_EQ(row.size(), 4u);
    EXPECT_EQ(row[2].text, "1844674407370955161.5");
    EXPECT_LT(RightEdge(row[1]), row[2].x);
    EXPECT_LT(RightEdge(row[2]), row[3].x);
}

TEST(AuditPages, ArmedResetSaysSoInsteadOfTheKeys) {
    const Cabinet c = MakeCabinet();
    AuditScreenState s = On(kAuditMeters);
    AuditKeyDown(s, vkP, 0, c.View());
    const RecordingPlatform p = Drawn(s, c.View());
    EXPECT_TRUE(p.Drew(ImageList::Audit, 1, 10, 452));
    EXPECT_NE(Printed(p, "Press Enter to reset the period meters, any other key cancels"), nullptr);
    EXPECT_EQ(Printed(p, "0 next  1 back  P+Enter reset period  F2 close"), nullptr);
    const RecordingPlatform q = Drawn(On(kAuditMeters), c.View());
    EXPECT_FALSE(q.Drew(ImageList::Audit, 1, 10, 452));
}

// A locked machine's keys bar says, in a sentence, how to clear it, on
// every page and within the bar.
TEST(AuditPages, TheLockedKeysBarIsASentence) {
    const Cabinet c = MakeCabinet();
    const std::string keys = "Locked up. 9 then Enter clears the memory; 0 and 1 turn the pages; F2 closes.";
    for (int page = 0; page < kAuditPageCount; ++page) {
        AuditScreenState s = On(page);
        s.RamClearOffered = true;
        const RecordingPlatform p = Drawn(s, c.View());
        const PrintCall* bar = Printed(p, keys);
        ASSERT_NE(bar, nullptr) << page;
        EXPECT_EQ(bar->y, 456);
        EXPECT_GE(bar->x, 14);
        EXPECT_LE(RightEdge(*bar), 626);
    }
}

TEST(AuditPages, BillsPageShowsCashAndTheMoneyCheck) {
    Cabinet c = MakeCabinet();
    ASSERT_EQ(CheckMeters(c.M, c.A), "");
    const RecordingPlatform p = Drawn(On(kAuditBills), c.View());
    EXPECT_EQ(Texts(RowOf(p, "Bills less test bills")),
              (std::vector<std::string>{"Bills less test bills", "money", "149999800.0", "49999933.4"}));
    EXPECT_EQ(Texts(RowOf(p, "Net cash (less payouts)")),
              (std::vector<std::string>{"Net cash (less payouts)", "money", "139999800.0", "46666600.1"}));
    EXPECT_EQ(Texts(RowOf(p, "credit")),
              (std::vector<std::string>{"credit", "money", FormatSignedMoney(c.M.Credit), "0.0"}));
    EXPECT_EQ(Texts(RowOf(p, "The period began")),
              (std::vector<std::string>{"The period began", "2026-12-18 13:32:27 UTC"}));
    const PrintCall* ok = Printed(p, "The meters agree with the machine's counters and balance the credit.");
    ASSERT_NE(ok, nullptr);

    // A credit the meters do not explain is shown as a fault, in full.
    c.M.Credit += 10;
    const std::string fault = CheckMeters(c.M, c.A);
    ASSERT_FALSE(fault.empty());
    const RecordingPlatform q = Drawn(On(kAuditBills), c.View());
    EXPECT_EQ(Printed(q, "The meters agree with the machine's counters and balance the credit."), nullptr);
    std::string shown;
    uint32_t colour = 0;
    for (const PrintCall& k : q.prints)
        if (k.y > ok->y - 1 && k.y < 452) shown += (shown.empty() ? "" : " ") + k.text, colour = k.rgb;
    EXPECT_EQ(shown, fault);
    EXPECT_NE(colour, ok->rgb);
}

TEST(AuditPages, GameStatisticsGiveRatiosAndDashesWithoutGames) {
    const Cabinet c = MakeCabinet();
    const RecordingPlatform p = Drawn(On(kAuditGames), c.View());
    EXPECT_EQ(Texts(RowOf(p, "Return of play")),
              (std::vector<std::string>{"Return of play", "89.1 %", "89.1 %"}));
    EXPECT_EQ(Texts(RowOf(p, "Rounds won")), (std::vector<std::string>{"Rounds won", "48.8 %", "48.9 %"}));
    EXPECT_EQ(Texts(RowOf(p, "Return: paid/staked")), (std::vector<std::string>{"Return: paid/staked", "97.5 %", "97.5 %"}));
    // Spins per bonus game: (1234567890 + 45678) / 12345.
    EXPECT_EQ(RowOf(p, "Bonus games per spin")[1].text, "1 in 100009.2");
    EXPECT_EQ(RowOf(p, "Average bonus win")[2].text, "80.0");
    EXPECT_EQ(RowOf(p, "Average stake")[2].text, "1.0");

    const Cabinet empty;
    const RecordingPlatform q = Drawn(On(kAuditGames), empty.View());
    for (const char* label : {"Return of play", "Average stake", "Rounds won", "Return: paid/staked",
                              "Bonus games per spin", "Average bonus win", "Series per spin", "Average series win",
                              "Super wins per spin"}) {
        const std::vector<std::string> row = Texts(RowOf(q, label));
        ASSERT_GE(row.size(), 3u) << label;
        EXPECT_EQ(row[row.size() - 2], "-") << label;
        EXPECT_EQ(row.back(), "-") << label;
    }
}

// The start win that coin out holds is no part of the return of play: it
// is there when the meters began with a new machine's counters, in the
// period until its first reset, and never more than coin out holds.
TEST(AuditPages, TheReturnOfPlayLeavesOutTheStartWin) {
    const struct {
        const char* what;
        int32_t startCredit;
        uint64_t resets;
        uint64_t coinOut;
        const char* startWin;  // lifetime, then period, on the bills page
        const char* periodStartWin;
        const char* lifetimeReturn;
        const char* periodReturn;
    } cases[] = {
        {"a new machine", 0, 0, 20000, "1000.0", "1000.0", "22.2 %", "22.2 %"},
        {"after a period reset", 0, 1, 20000, "1000.0", "0.0", "22.2 %", "44.4 %"},
        {"meters that began on a played machine", 5, 0, 20000, "0.0", "0.0", "44.4 %", "44.4 %"},
        {"the start win not yet collected", 0, 0, 4000, "400.0", "400.0", "0.0 %", "0.0 %"},
    };
    for (const auto& t : cases) {
        Cabinet c;
        c.A.StartCredit = t.startCredit;
        for (MeterSet* s : {&c.A.Lifetime, &c.A.Period}) {
            (*s)[Meter::games_played] = 45;
            (*s)[Meter::coin_in] = 45000;
            (*s)[Meter::coin_out] = t.coinOut;
        }
        c.A.Lifetime[Meter::period_resets] = t.resets;
        const RecordingPlatform games = Drawn(On(kAuditGames), c.View());
        EXPECT_EQ(Texts(RowOf(games, "Return of play")),
                  (std::vector<std::string>{"Return of play", t.lifetimeReturn, t.periodReturn}))
            << t.what;
        const RecordingPlatform bills = Drawn(On(kAuditBills), c.View());
        EXPECT_EQ(Texts(RowOf(bills, "Start win (in coin out)")),
                  (std::vector<std::string>{"Start win (in coin out)", "money", t.startWin, t.periodStartWin}))
            << t.what;
    }
}

// The bill log: each bill with its number, time, game, kind and value,
// newest first, a screenful at a time; a file from before the bill log says
// where its bills are.
TEST(AuditPages, BillLogShowsTheNewestBillsFirstAndScrollsToTheOldest) {
    const Cabinet c = MakeCabinet();
    const std::string game = std::to_string(c.A.GameNumber());
    const RecordingPlatform top = Drawn(On(kAuditBillLog), c.View());
    EXPECT_EQ(Texts(RowOf(top, "2026-12-18 15:32:26")),
              (std::vector<std::string>{"40", "2026-12-18 15:32:26", game, "test bill", "100.0"}));
    EXPECT_EQ(Texts(RowOf(top, "2026-12-18 15:32:25")),
              (std::vector<std::string>{"39", "2026-12-18 15:32:25", game, "bill", "10.0"}));
    EXPECT_NE(Printed(top, "bills 1-27 of 40, newest first"), nullptr);
    EXPECT_EQ(RowOf(top, "2026-12-18 15:31:47").size(), 0u) << "the oldest is a screenful further";

    AuditScreenState s = On(kAuditBillLog);
    AuditKeyDown(s, vk5, 0, c.View());
    EXPECT_EQ(s.Scroll, 40 - kAuditEventRows);
    const RecordingPlatform bottom = Drawn(s, c.View());
    EXPECT_NE(Printed(bottom, "bills 14-40 of 40, newest first"), nullptr);
    EXPECT_EQ(Texts(RowOf(bottom, "2026-12-18 15:31:47")),
              (std::vector<std::string>{"1", "2026-12-18 15:31:47", game, "bill", "10.0"}));
    AuditKeyDown(s, vk3, 0, c.View());
    EXPECT_EQ(s.Scroll, 0);
    AuditScreenState blind = On(kAuditBillLog);
    for (int i = 0; i < 100; ++i) AuditKeyDown(blind, vk5, 0);
    EXPECT_EQ(blind.Scroll, static_cast<int>(kBillLogSize) - kAuditEventRows);

    // Bills that left the log, and a log that began after an older file's bills.
    Cabinet full = c;
    for (int i = 0; i < static_cast<int>(kBillLogSize); ++i) full.A.LogBill(kBase + i, false, 100);
    EXPECT_NE(Printed(Drawn(On(kAuditBillLog), full.View()),
                      "bills 1-27 of 200, newest first; older bills have left the log"),
              nullptr);
    Cabinet upgraded = c;
    upgraded.A.Bills.clear();
    upgraded.A.Log(kBase, EventCode::bill, 100);
    EXPECT_NE(Printed(Drawn(On(kAuditBillLog), upgraded.View()),
                      "No bill has been taken since the bill log began. Earlier bills are in the event log."),
              nullptr);
}

TEST(AuditPages, EventLogShowsTheNewestFirstAndScrollsToTheOldest) {
    const Cabinet c = MakeCabinet();
    const int events = static_cast<int>(c.A.Events.size());
    const RecordingPlatform top = Drawn(On(kAuditEvents), c.View());
    // The newest event: the last visit's close, one second before kBase.
    const AuditEvent& newest = c.A.Events.back();
    const std::vector<std::string> first = Texts(RowOf(top, FormatUtc(newest.Time)));
    EXPECT_EQ(first, (std::vector<std::string>{std::to_string(newest.Seq), "2026-12-18 15:32:26",
                                               std::to_string(c.A.GameNumber()), "audit closed"}));
    EXPECT_NE(Printed(top, "events 1-27 of " + std::to_string(events) + ", newest first"), nullptr);

    AuditScreenState s = On(kAuditEvents);
    AuditKeyDown(s, vk5, 0, c.View());
    const RecordingPlatform bottom = Drawn(s, c.View());
    EXPECT_NE(Printed(bottom, "events " + std::to_string(events - kAuditEventRows + 1) + "-" + std::to_string(events) +
                                  " of " + std::to_string(events) + ", newest first"),
              nullptr);
    // The oldest events and what they carry, in words.
    EXPECT_NE(Printed(bottom, "power up"), nullptr);
    EXPECT_NE(Printed(bottom, "1.4.0"), nullptr);
    EXPECT_NE(Printed(bottom, "slot B, seq 812"), nullptr);
    EXPECT_NE(Printed(bottom, "Coin in 1234.5"), nullptr);
    EXPECT_NE(Printed(bottom, "Games played 77"), nullptr);
    EXPECT_NE(Printed(bottom, "1234.5"), nullptr);  // the attendant's payout
    EXPECT_NE(Printed(bottom, "state.bin.damaged-1"), nullptr);
    EXPECT_EQ(Printed(bottom, "power up")->y, Printed(bottom, "1")->y) << "the oldest, seq 1, on one row";
    EXPECT_GT(Printed(bottom, "power up")->y, Printed(bottom, "comb loaded")->y) << "newest first";
    // A fault stands out.
    EXPECT_NE(Printed(bottom, "state damaged")->rgb, Printed(bottom, "comb loaded")->rgb);

    // A state beyond the end (the log shrank) shows the oldest screenful.
    AuditScreenState far = On(kAuditEvents);
    far.Scroll = 100000;
    EXPECT_EQ(Drawn(far, c.View()).prints, bottom.prints);

    const Cabinet empty;
    EXPECT_NE(Printed(Drawn(On(kAuditEvents), empty.View()), "The log is empty."), nullptr);
}

TEST(AuditPages, IdentityShowsBuildChecksumsStateFileAndUptime) {
    Cabinet c = MakeCabinet();
    const RecordingPlatform p = Drawn(On(kAuditIdentity), c.View());
    const MachineIdentity& id = c.A.Identity;
    EXPECT_EQ(Texts(RowOf(p, "version")), (std::vector<std::string>{"version", "1.4.0"}));
    EXPECT_EQ(Texts(RowOf(p, "build (commit)")), (std::vector<std::string>{"build (commit)", id.Commit}));
    EXPECT_EQ(Texts(RowOf(p, "program sha256")), (std::vector<std::string>{"program sha256", id.ProgramSha256}));
    EXPECT_EQ(Texts(RowOf(p, "assets sha256")), (std::vector<std::string>{"assets sha256", id.AssetsSha256}));
    EXPECT_EQ(Texts(RowOf(p, "comb.tab sha256")), (std::vector<std::string>{"comb.tab sha256", id.CombSha256}));
    EXPECT_EQ(Texts(RowOf(p, "state file")), (std::vector<std::string>{"state file", id.StatePath}));
    EXPECT_EQ(RowOf(p, "test mode")[1].text, "on: F9 credits test bills");
    EXPECT_EQ(RowOf(p, "since power-up")[1].text, "3 d 01:02:03");
    EXPECT_EQ(RowOf(p, "now")[1].text, "2026-12-18 15:34:07 UTC");

    // A long path runs over more rows; an unknown identity says so.
    c.A.Identity = MachineIdentity{};
    c.A.Identity.StatePath = "/" + std::string(100, 'x') + "/state.bin";
    const RecordingPlatform q = Drawn(On(kAuditIdentity), c.View());
    std::string path;
    for (const PrintCall& k : q.prints)
        if (k.text.find_first_not_of("x/") == std::string::npos || k.text.find("state.bin") != std::string::npos)
            path += k.text;
    EXPECT_EQ(path, c.A.Identity.StatePath);
    EXPECT_EQ(RowOf(q, "version")[1].text, "unknown");
    EXPECT_EQ(RowOf(q, "since power-up")[1].text, "unknown");
    EXPECT_EQ(RowOf(q, "test mode")[1].text, "off");
}

// ---- the pages drawn with the generated assets --------------------------------------

class AuditPictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() { assets_ = LoadAssets(KORVATH_BUILD_ASSETS); }
    static void TearDownTestSuite() { assets_.reset(); }
    static std::shared_ptr<const Assets> assets_;
};
std::shared_ptr<const Assets> AuditPictures::assets_;

TEST_F(AuditPictures, EveryPageDrawsLegibleTextOnTheCabinetsBackground) {
    const Cabinet c = MakeCabinet();
    HeadlessPlatform bare(assets_);
    bare.Draw(ImageList::Audit, 0, 0, 0);
    const uint16_t* background = bare.surface().Pixels();
    const std::string dir = "audit-shots";
    std::filesystem::create_directories(dir);
    EXPECT_EQ(HeadlessPlatform(assets_).PrintWidth("0123456789"), 70) << "the columns assume 7 pixels a glyph";
    struct Shot {
        std::string Name;
        AuditScreenState State;
    };
    std::vector<Shot> shots = {{"0-meters", On(kAuditMeters)}, {"1-bills", On(kAuditBills)},
                               {"2-games", On(kAuditGames)},   {"3-events", On(kAuditEvents)},
                               {"4-bill-log", On(kAuditBillLog)}, {"5-identity", On(kAuditIdentity)},
                               {"6-recall", On(kAuditRecall)}};
    ASSERT_EQ(static_cast<int>(shots.size()), kAuditPageCount);
    shots.push_back({"0-meters-armed", On(kAuditMeters)});
    AuditKeyDown(shots.back().State, vkP, 0, c.View());
    shots.push_back({"3-events-oldest", On(kAuditEvents)});
    AuditKeyDown(shots.back().State, vk5, 0, c.View());
    for (const Shot& shot : shots) {
        const AuditScreenState& s = shot.State;
        const std::string& name = shot.Name;
        HeadlessPlatform p(assets_);
        p.surface().Clear(0xF81F);  // magenta: any pixel left undrawn shows
        DrawAuditScreen(p, s, c.View());
        const uint16_t* px = p.surface().Pixels();
        int undrawn = 0, text = 0, bright = 0;
        for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) {
            undrawn += px[i] == 0xF81F;
            if (px[i] != background[i]) ++text;
            // Bright pixels inside the table panel: the figures and labels.
            const int x = i % kScreenWidth, y = i / kScreenWidth;
            const unsigned g = (px[i] >> 5) & 63;
            if (x > 14 && x < 626 && y > 47 && y < 445 && g > 48) ++bright;
        }
        EXPECT_EQ(undrawn, 0) << name;
        EXPECT_GT(text, 4000) << name;
        EXPECT_GT(bright, 1500) << name << ": the table is too faint";
        const std::string file = dir + "/audit-" + name + ".png";
        EXPECT_TRUE(p.surface().WritePng(file)) << file;
    }
}

}  // namespace
}  // namespace korvath
