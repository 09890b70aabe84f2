// The game recall page of the audit screens: its keys, what it draws for a
// fixture of three games (the game's own pictures at the game's own places,
// RECALL and the number always), and a shot of each kind of step drawn with
// the generated assets (audit-shots/ in the build folder, for review).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audit/AuditScreens.h"
#include "audit/AuditText.h"
#include "audit/RecallPage.h"
#include "core/Ids.h"
#include "core/StateRoutines.h"
#include "platform/Assets.h"
#include "platform/HeadlessPlatform.h"
#include "poker/vPoker.h"
#include "reels/vReels.h"
#include "screen/BonusFrames.h"
#include "tests/support/RecordingPlatform.h"

namespace korvath {
namespace {

using test::DrawCall;
using test::PrintCall;
using test::RecordingPlatform;

constexpr int64_t kTime = 1797607947;  // 2026-12-18 15:32:27 UTC

// Game 41: a paid spin with two won lines and the bonus symbols, a bonus
// game of two barrels and one object, then two double-up rounds (won, then
// lost after a replaced dealer card). Game 42: the first of its ten free
// games, nothing won. Game 43: a super win. Six steps, one, one.
Recall MakeRecall() {
    Recall r;
    RecallGame a;
    a.Number = 41;
    a.Time = kTime;
    a.Denomination = 1;
    a.Lines = 9;
    a.BetPerLine = 5;
    a.Stake = 45;
    a.CreditBefore = 1000;
    a.CreditAfter = 955;
    a.Spun = true;
    const uint8_t screen[15] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 1, 2, 3};
    std::copy(std::begin(screen), std::end(screen), a.Screen);
    a.LineCount = 2;
    a.Won[0] = {0, 2, 0, 3, 20};
    a.Won[1] = {4, 7, 0, 4, 100};
    a.ReelsWin = 120;
    a.BonusSymbols = 3;
    a.FreeAwarded = 10;
    a.Bonus = true;
    a.BonusWinBefore = 120;
    a.BonusWinAfter = 160;
    a.PickCount = 2;
    a.Picks[0] = {1, 1, static_cast<uint8_t>(bonus::kKindOpened[1]), 40};
    a.Picks[1] = {3, kEmptyBarrel, static_cast<uint8_t>(bonus::kEmptyRest), 0};
    a.MultCount = 1;
    a.Mults[0] = {1, 1};
    a.RoundCount = 2;
    a.Rounds[0] = {{4 * 1 + 1, 4 * 10 + 0, 4 * 3 + 2, 4 * 12 + 3, 52}, kNoCard, 1, RoundResult::won, 160, 320};
    a.Rounds[1] = {{4 * 11 + 3, kNoCard, kNoCard, 4 * 2 + 1, kNoCard}, 4 * 5 + 0, 3, RoundResult::lost, 320, 0};
    a.Win = 0;
    a.Complete = true;
    r.Add(a);

    RecallGame b;
    b.Number = 42;
    b.Time = kTime + 20;
    b.FreeIndex = 1;
    b.FreeOf = 10;
    b.FreeFrom = 41;
    b.Denomination = 1;
    b.Lines = 9;
    b.BetPerLine = 5;
    b.CreditBefore = b.CreditAfter = 955;
    b.Spun = true;
    for (int i = 0; i < 15; ++i) b.Screen[i] = static_cast<uint8_t>((i * 4 + 3) % 11);
    b.Complete = true;
    r.Add(b);

    RecallGame c;
    c.Number = 43;
    c.Time = kTime + 40;
    c.Denomination = 1;
    c.Lines = 9;
    c.BetPerLine = 5;
    c.Stake = 45;
    c.CreditBefore = 955;
    c.CreditAfter = 5910;
    c.SuperWin = 5000;
    c.Win = 5000;
    c.Complete = true;
    r.Add(c);
    return r;
}

struct Cabinet {
    Machine M;
    Audit A;
    AuditView View() const { return {M, A, kTime + 100}; }
};

Cabinet WithRecall(const Recall& r) {
    Cabinet c;
    c.A.GameRecall = r;
    return c;
}

AuditScreenState OnRecall(int game = 0, int step = 0) {
    AuditScreenState s;
    s.Page = kAuditRecall;
    s.Game = game;
    s.Step = step;
    return s;
}

RecordingPlatform Drawn(const AuditScreenState& s, const AuditView& v) {
    RecordingPlatform p;
    DrawAuditScreen(p, s, v);
    return p;
}

bool PrintedWith(const RecordingPlatform& p, const std::string& part) {
    return std::any_of(p.prints.begin(), p.prints.end(),
                       [&](const PrintCall& c) { return c.text.find(part) != std::string::npos; });
}

std::vector<DrawCall> Of(const RecordingPlatform& p, ImageList list) {
    std::vector<DrawCall> out;
    for (const DrawCall& d : p.draws)
        if (d.list == list) out.push_back(d);
    std::sort(out.begin(), out.end(), [](const DrawCall& a, const DrawCall& b) {
        return std::tie(a.index, a.x, a.y, a.right, a.bottom) < std::tie(b.index, b.x, b.y, b.right, b.bottom);
    });
    return out;
}

// ---- steps and keys ---------------------------------------------------------------

TEST(RecallSteps, FollowTheGameInTheOrderItWasPlayed) {
    const Recall r = MakeRecall();
    ASSERT_EQ(RecallGameCount(r), 3);
    EXPECT_EQ(RecallGameAt(r, 0)->Number, 43u);
    EXPECT_EQ(RecallGameAt(r, 2)->Number, 41u);
    EXPECT_EQ(RecallGameAt(r, 3), nullptr);
    EXPECT_EQ(RecallGameAt(r, -1), nullptr);
    using K = RecallStepKind;
    EXPECT_EQ(RecallSteps(*RecallGameAt(r, 2)),
              (std::vector<RecallStep>{{K::reels, 0}, {K::bonus_pick, 0}, {K::bonus_pick, 1}, {K::bonus_mult, 0},
                                       {K::round, 0}, {K::round, 1}}));
    EXPECT_EQ(RecallSteps(*RecallGameAt(r, 1)), (std::vector<RecallStep>{{K::reels, 0}}));
    EXPECT_EQ(RecallSteps(*RecallGameAt(r, 0)), (std::vector<RecallStep>{{K::super_win, 0}}));
    // A game just begun has its reel step; a long double-up shows the rounds kept.
    EXPECT_EQ(RecallSteps(RecallGame{}), (std::vector<RecallStep>{{K::reels, 0}}));
    RecallGame many;
    many.Spun = true;
    many.RoundCount = 40;
    EXPECT_EQ(RecallSteps(many).size(), 1 + kRecallRounds);
    EXPECT_LE(static_cast<int>(RecallSteps(many).size()), kRecallMaxSteps);

    // The game in progress is the latest.
    Recall playing = r;
    playing.InGame = true;
    playing.Current.Number = 44;
    EXPECT_EQ(RecallGameCount(playing), 4);
    EXPECT_EQ(RecallGameAt(playing, 0)->Number, 44u);
    EXPECT_EQ(RecallGameAt(playing, 1)->Number, 43u);
}

TEST(RecallKeys, ThreeAndFiveChooseTheGameSevenAndNineItsStep) {
    const Cabinet c = WithRecall(MakeRecall());
    AuditScreenState s = OnRecall();
    struct Press {
        uint16_t Key;
        int Game, Step;
    };
    // From the latest (the super win): older, older, past the oldest, the
    // steps of game 41 and past them, newer (its first step), newer, past the newest.
    const Press presses[] = {{vk3, 1, 0}, {vk9, 1, 0}, {vk3, 2, 0}, {vk3, 2, 0}, {vk9, 2, 1}, {vk9, 2, 2},
                             {vk7, 2, 1}, {vk9, 2, 2}, {vk9, 2, 3}, {vk9, 2, 4}, {vk9, 2, 5}, {vk9, 2, 5},
                             {vk7, 2, 4}, {vk3, 2, 4}, {vk5, 1, 0}, {vk7, 1, 0}, {vk5, 0, 0}, {vk5, 0, 0}};
    for (const Press& k : presses) {
        EXPECT_EQ(AuditKeyDown(s, k.Key, 0, c.View()), AuditAction::None);
        EXPECT_EQ(s.Game, k.Game) << k.Key;
        EXPECT_EQ(s.Step, k.Step) << k.Key;
        EXPECT_EQ(s.Page, kAuditRecall);
    }
    // A page turn comes back to the latest game.
    s = OnRecall(2, 3);
    AuditKeyDown(s, vk0, 0, c.View());
    AuditKeyDown(s, vk1, 0, c.View());
    EXPECT_EQ(s.Page, kAuditRecall);
    EXPECT_EQ(s.Game, 0);
    EXPECT_EQ(s.Step, 0);
    // Other pages leave the recall alone; 3 and 5 do not scroll the log here.
    for (int page = 0; page < kAuditRecall; ++page) {
        AuditScreenState t;
        t.Page = page;
        for (uint16_t key : {vk3, vk7, vk9, vk9}) AuditKeyDown(t, key, 0, c.View());
        EXPECT_EQ(t.Game, 0) << page;
        EXPECT_EQ(t.Step, 0) << page;
    }
    AuditScreenState t = OnRecall();
    AuditKeyDown(t, vk5, 0, c.View());
    EXPECT_EQ(t.Scroll, 0);
}

TEST(RecallKeys, AnEmptyRecallAndTheBlindBoundsAndTheRamClear) {
    // Nothing to choose: the keys change nothing.
    const Cabinet empty;
    AuditScreenState s = OnRecall();
    for (uint16_t key : {vk3, vk9, vk5, vk7, vk3}) {
        AuditKeyDown(s, key, 0, empty.View());
        EXPECT_EQ(s.Game, 0);
        EXPECT_EQ(s.Step, 0);
    }
    // A state beyond the recall (it was cleared) is brought back within it.
    const Cabinet c = WithRecall(MakeRecall());
    AuditScreenState far = OnRecall(50, 30);
    AuditKeyDown(far, vk7, 0, c.View());
    EXPECT_EQ(far.Game, 2);
    EXPECT_EQ(far.Step, 4);

    // Without the view: the fullest recall with its game in progress, the most steps.
    AuditScreenState blind = OnRecall();
    for (int i = 0; i < 200; ++i) AuditKeyDown(blind, vk3, 0);
    EXPECT_EQ(blind.Game, static_cast<int>(kRecallGames));
    for (int i = 0; i < 100; ++i) AuditKeyDown(blind, vk9, 0);
    EXPECT_EQ(blind.Step, kRecallMaxSteps - 1);
    // and the drawing shows the oldest game's last step.
    EXPECT_EQ(Drawn(blind, c.View()).prints, Drawn(OnRecall(2, 5), c.View()).prints);

    // Where the RAM clear is offered, 9 arms it, and 7 goes round instead.
    AuditScreenState locked = OnRecall(2, 0);
    locked.RamClearOffered = true;
    AuditKeyDown(locked, vk7, 0, c.View());
    EXPECT_EQ(locked.Step, 5);
    AuditKeyDown(locked, vk7, 0, c.View());
    EXPECT_EQ(locked.Step, 4);
    AuditKeyDown(locked, vk9, 0, c.View());
    EXPECT_TRUE(locked.RamClearArmed);
    EXPECT_EQ(locked.Step, 4);
    EXPECT_EQ(AuditKeyDown(locked, vkEnter, 0, c.View()), AuditAction::RamClear);
}

// ---- what the page draws ---------------------------------------------------------

TEST(RecallPage, RecallAndTheNumberOnEveryStepAndNothingOutsideThePanel) {
    const Cabinet c = WithRecall(MakeRecall());
    const Audit before = c.A;
    const int steps[3] = {1, 1, 6};
    for (int game = 0; game < 3; ++game) {
        const std::string number = "game " + std::to_string(43 - game);
        for (int step = 0; step < steps[game]; ++step) {
            const RecordingPlatform p = Drawn(OnRecall(game, step), c.View());
            const std::string at = number + " step " + std::to_string(step);
            EXPECT_TRUE(p.Drew(ImageList::Audit, kAuditTitle + kAuditRecall, 130, 9)) << at;
            EXPECT_TRUE(PrintedWith(p, "RECALL  " + number)) << at;
            EXPECT_TRUE(PrintedWith(p, "step " + std::to_string(step + 1) + " of " + std::to_string(steps[game])))
                << at;
            EXPECT_TRUE(PrintedWith(p, "0 next  1 back  3 older  5 newer  7/9 steps  F2 close")) << at;
            for (const PrintCall& k : p.prints) {
                const int right = k.x + RecordingPlatform::kPrintAdvance * static_cast<int>(k.text.size());
                EXPECT_LE(right, 626) << at << ": " << k.text;
                if (k.y > 40) {
                    EXPECT_GE(k.x, 14) << at << ": " << k.text;
                    EXPECT_TRUE(k.y <= 452 - 13 || k.y == 456) << at << ": " << k.text;
                }
            }
            // The pictures stay inside the table panel, below the header rows.
            for (const DrawCall& d : p.draws) {
                if (d.list == ImageList::Audit) continue;
                const PictureInfo& info = PictureAt(d.list, d.index);
                const int right = d.stretch ? d.right : d.x + info.Width;
                const int bottom = d.stretch ? d.bottom : d.y + info.Height;
                EXPECT_GE(d.x, 14) << at;
                EXPECT_LE(right, 626) << at;
                EXPECT_GE(d.y, 100) << at;
                EXPECT_LE(bottom, 445 - 13 * 4) << at << ": the step's rows stay clear";
            }
        }
    }
    EXPECT_EQ(c.A.GameRecall, before.GameRecall);
    // The empty recall says so, still as RECALL.
    const Cabinet empty;
    const RecordingPlatform e = Drawn(OnRecall(), empty.View());
    EXPECT_TRUE(PrintedWith(e, "RECALL  no games yet"));
    EXPECT_TRUE(PrintedWith(e, "The recall is empty"));
}

TEST(RecallPage, TheReelResultStandsWhereTheReelsScreenDrewIt) {
    const Cabinet c = WithRecall(MakeRecall());
    const RecallGame& g = c.A.GameRecall.Games[0];
    const RecordingPlatform p = Drawn(OnRecall(2, 0), c.View());

    // The reels screen of a machine with the same symbols and won lines.
    RecordingPlatform game;
    Machine m;
    m.Form1 = &game;
    m.GameState = gsWinWait;
    std::copy(std::begin(g.Screen), std::end(g.Screen), m.Screen);
    m.WinLines[0] = m.WinLines[4] = 1;
    DrawReelsScreen(m);
    EXPECT_EQ(Of(p, ImageList::Items), Of(game, ImageList::Items));
    ASSERT_EQ(Of(p, ImageList::Items).size(), 15u);
    EXPECT_TRUE(p.Drew(ImageList::Items, kItemsUp + 0, 49, 108));
    EXPECT_TRUE(p.Drew(ImageList::Items, kItemsBottom + 3, 49 + 4 * 112, 292));
    EXPECT_EQ(Of(p, ImageList::Line), (std::vector<DrawCall>{{ImageList::Line, kLineWinLine + 0, 37, 100},
                                                             {ImageList::Line, kLineWinLine + 4, 37, 100}}));
    for (int index : {kReelsReelFrame, kReelsClearReel, kReelsBorderReel, kReelsSmallClearReel})
        for (const DrawCall& d : Of(game, ImageList::Reels))
            if (d.index == index) {
                EXPECT_TRUE(p.Drew(ImageList::Reels, index, d.x, d.y)) << index;
            }
    // The pays and the figures of the entry.
    for (const char* text : {"line 1: three Dice, 20 credits", "line 5: four Goblets, 100 credits", "lines won 120 credits; 3 bonus symbols",
                             "10 free games won", "2026-12-18 15:32:27 UTC", "stake 4.5   credit before 100.0",
                             "after 95.5   win 0.0", "paid game, bet 5 x 9 lines, 1 credit = 0.1",
                             "game 3 of 3, 2 newer"})
        EXPECT_TRUE(PrintedWith(p, text)) << text;

    // A free game says which of its series it is; the super win shows its amount.
    const RecordingPlatform free = Drawn(OnRecall(1, 0), c.View());
    EXPECT_TRUE(PrintedWith(free, "free game 1 of 10, won in game 41"));
    EXPECT_TRUE(PrintedWith(free, "no line won"));
    EXPECT_TRUE(Of(free, ImageList::Line).empty());
    const RecordingPlatform super = Drawn(OnRecall(0, 0), c.View());
    EXPECT_TRUE(PrintedWith(super, "super win of 5000 credits"));
    EXPECT_TRUE(PrintedWith(super, "game 1 of 3, the latest"));
    EXPECT_TRUE(Of(super, ImageList::Items).empty()) << "a super win does not spin the reels";
    EXPECT_EQ(Of(super, ImageList::Fonts).size(), 4u) << "5000 in the big digits";
}

// Won lines name their symbols in words; as many as fit the two rows are
// written out, else in the short form, and what does not fit is counted.
TEST(RecallPage, WonLinesNameTheirSymbols) {
    const struct {
        std::vector<RecallLine> won;
        std::vector<std::string> shown;  // each printed within one row
        std::string notShown;
    } cases[] = {
        {{{2, 4, 0, 3, 40}}, {"line 3: three Skulls, 40 credits"}, "more"},
        {{{0, 0, 0, 5, 1000}, {1, 2, 1, 1, 1}},
         {"line 1: five Wilds, 1000 credits", "line 2: one Die, 1 credit"}, "more"},
        {{{0, 4, 0, 3, 40}, {1, 4, 0, 3, 40}, {2, 4, 0, 3, 40}, {3, 4, 0, 3, 40}, {4, 4, 0, 3, 40}},
         {"line 1: 3 Skulls 40", "line 5: 3 Skulls 40"}, "three Skulls"},
        {{{0, 6, 0, 5, 1000}, {1, 6, 0, 5, 1000}, {2, 6, 0, 5, 1000}, {3, 6, 0, 5, 1000}, {4, 6, 0, 5, 1000},
          {5, 6, 0, 5, 1000}, {6, 6, 0, 5, 1000}, {7, 6, 0, 5, 1000}, {8, 6, 0, 5, 1000}},
         {"line 1: 5 Gold Devils 1000", "and 4 more lines"}, "line 9"},
    };
    for (const auto& t : cases) {
        Cabinet c = WithRecall(MakeRecall());
        RecallGame& g = c.A.GameRecall.Games[0];
        g.LineCount = static_cast<uint8_t>(t.won.size());
        std::copy(t.won.begin(), t.won.end(), g.Won);
        const RecordingPlatform p = Drawn(OnRecall(2, 0), c.View());
        for (const std::string& text : t.shown) EXPECT_TRUE(PrintedWith(p, text)) << text;
        EXPECT_FALSE(PrintedWith(p, t.notShown)) << t.notShown;
        for (const PrintCall& k : p.prints)
            EXPECT_LE(k.x + RecordingPlatform::kPrintAdvance * static_cast<int>(k.text.size()), 626) << k.text;
    }
}

TEST(RecallPage, EachDoubleUpRoundIsTheCardScreenWithItsCards) {
    const Cabinet c = WithRecall(MakeRecall());
    const RecallGame& g = c.A.GameRecall.Games[0];
    for (int round = 0; round < 2; ++round) {
        const RecallRound& r = g.Rounds[round];
        const RecordingPlatform p = Drawn(OnRecall(2, 4 + round), c.View());
        // The card screen with its cards face up as revealed, the others face down.
        RecordingPlatform game;
        Machine m;
        m.Form1 = &game;
        m.GameState = gsCardChoice;
        for (int i = 0; i < 5; ++i) {
            m.CardValue[i] = r.Cards[i] == kNoCard ? 0 : r.Cards[i];
            m.CardFlip[i] = r.Cards[i] == kNoCard ? 0 : 7;
        }
        DrawCardScreen(m);
        EXPECT_EQ(Of(p, ImageList::Card), Of(game, ImageList::Card)) << round;
        EXPECT_EQ(Of(p, ImageList::Card).size(), 5u);
    }
    const RecordingPlatform won = Drawn(OnRecall(2, 4), c.View());
    EXPECT_TRUE(won.Drew(ImageList::Reels, kReelsYouWin, 250, 293));
    EXPECT_TRUE(PrintedWith(won, "dealer card 3 clubs; card 1 picked: Q diamonds"));
    EXPECT_TRUE(PrintedWith(won, "the win doubled; win 160 before the round, 320 after"));
    EXPECT_TRUE(PrintedWith(won, "step 5 of 6: double-up round 1 of 2"));
    const RecordingPlatform lost = Drawn(OnRecall(2, 5), c.View());
    EXPECT_TRUE(lost.Drew(ImageList::Reels, kReelsLose, 269, 297));
    EXPECT_FALSE(lost.Drew(ImageList::Reels, kReelsYouWin, 250, 293));
    EXPECT_TRUE(PrintedWith(lost, "dealer card K hearts; card 3 picked: 4 clubs"));
    EXPECT_TRUE(PrintedWith(lost, "the dealer card 7 diamonds was sent back"));
    EXPECT_EQ(CardName(52), "joker");
    EXPECT_EQ(CardName(kNoCard), "-");
    EXPECT_EQ(CardName(4 * 8 + 2), "10 spades");
}

TEST(RecallPage, TheBonusPicksShowTheBarrelsAsTheyWereOpened) {
    const Cabinet c = WithRecall(MakeRecall());
    using namespace bonus;
    // The first pick: the pan in barrel 1 with its prize, the others closed.
    const RecordingPlatform first = Drawn(OnRecall(2, 1), c.View());
    EXPECT_EQ(Of(first, ImageList::Bonus),
              (std::vector<DrawCall>{{ImageList::Bonus, kBarrelClosed, 60, 250},
                                     {ImageList::Bonus, kBarrelClosed, 260, 250},
                                     {ImageList::Bonus, kBarrelClosed, 360, 250},
                                     {ImageList::Bonus, kBarrelClosed, 460, 250},
                                     {ImageList::Bonus, kKindOpened[1], 160 - 30, 250 - 25},
                                     {ImageList::Bonus, kBonusWinBadge, 175, 330}}));
    EXPECT_TRUE(PrintedWith(first, "barrel 2 (key 3): pan, prize 40 credits"));
    // The second: the empty barrel too.
    const RecordingPlatform second = Drawn(OnRecall(2, 2), c.View());
    EXPECT_TRUE(second.Drew(ImageList::Bonus, kEmptyRest, 360 + 8, 250 + 20));
    EXPECT_FALSE(second.Drew(ImageList::Bonus, kBarrelClosed, 360, 250));
    EXPECT_TRUE(PrintedWith(second, "barrel 4 (key 7): empty"));
    // The second phase: the pan won, with its multiplier badge.
    const RecordingPlatform mult = Drawn(OnRecall(2, 3), c.View());
    EXPECT_TRUE(mult.Drew(ImageList::Bonus, kKindWonLast[1], 160 - 30, 250 - 25));
    EXPECT_TRUE(mult.Drew(ImageList::Bonus, kBonusMultBadge, 152, 324));
    EXPECT_TRUE(PrintedWith(mult, "pan in barrel 2 (key 3) x 1: the prize kept"));
    EXPECT_TRUE(PrintedWith(mult, "bonus game win 120 before it, 160 after"));
}

// ---- the cashless transfers around a game ---------------------------------------

// The log of MakeRecall's games with transfers: one before the RAM clear
// that began the numbers again (game 40 of an earlier count), one before
// game 41, two between games 42 and 43, one after game 43, and other events
// of those games between them.
std::vector<AuditEvent> TransferLog() {
    Audit a;
    const auto at = [&](uint64_t game, EventCode code, int64_t amount, const std::string& id) {
        a.Lifetime[Meter::games_played] = game;
        a.Log(kTime + static_cast<int64_t>(a.LastEventSeq), code, amount, id);
    };
    at(40, EventCode::aft_in, 5000, "BEFORE-CLEAR");
    at(0, EventCode::ram_clear, 0, "Memory error");
    at(40, EventCode::aft_in, 2000, "T40");
    at(40, EventCode::aft_note, 0, "AFT lock");
    at(42, EventCode::aft_in, 1000, "T42-IN");
    at(42, EventCode::bill, 100, "");
    at(42, EventCode::aft_out, 250, "T42-OUT");
    at(43, EventCode::aft_out, 59100, "T43-ALL");
    return a.Events;
}

TEST(RecallTransfers, EachTransferBelongsToTheGameBeforeItAndTheGameAfterIt) {
    const std::vector<AuditEvent> log = TransferLog();
    const Recall r = MakeRecall();
    const auto ids = [](const std::vector<RecallTransfer>& list) {
        std::vector<std::string> out;
        for (const RecallTransfer& t : list) out.push_back(t.Id + (t.In ? " in " : " out ") + std::to_string(t.Money));
        return out;
    };
    using V = std::vector<std::string>;
    const GameTransfers g41 = TransfersAround(log, r.Games[0]);
    EXPECT_EQ(ids(g41.Before), (V{"T40 in 2000"})) << "not the one before the RAM clear";
    EXPECT_EQ(ids(g41.After), V{});
    const GameTransfers g42 = TransfersAround(log, r.Games[1]);
    EXPECT_EQ(ids(g42.Before), V{});
    EXPECT_EQ(ids(g42.After), (V{"T42-IN in 1000", "T42-OUT out 250"}));
    const GameTransfers g43 = TransfersAround(log, r.Games[2]);
    EXPECT_EQ(g43.Before, g42.After);
    EXPECT_EQ(ids(g43.After), (V{"T43-ALL out 59100"}));
    EXPECT_EQ(g43.Before[1].Time, kTime + 6);
    EXPECT_EQ(g43.Before[1].Seq, 7u);
    // The game in progress has what came before it and nothing after yet.
    RecallGame playing;
    playing.Number = 43;
    EXPECT_EQ(TransfersAround(log, playing).Before, g42.After);
    EXPECT_TRUE(TransfersAround(log, playing).After.empty());
    // The steps: the transfers before first, those after last.
    using K = RecallStepKind;
    EXPECT_EQ(RecallSteps(r.Games[2], g43),
              (std::vector<RecallStep>{{K::transfers_before, 0}, {K::super_win, 0}, {K::transfers_after, 0}}));
    EXPECT_EQ(RecallSteps(r.Games[0], g41).front(), (RecallStep{K::transfers_before, 0}));
    EXPECT_EQ(RecallSteps(r.Games[0], g41).size(), 7u);
}

TEST(RecallTransfers, ThePagesOfBothGamesListTheTransferWithItsDirectionAmountIdAndTime) {
    Cabinet c = WithRecall(MakeRecall());
    c.A.Events = TransferLog();
    // Game 43, the latest: its first step lists what came before it.
    const RecordingPlatform before = Drawn(OnRecall(0, 0), c.View());
    EXPECT_TRUE(PrintedWith(before, "step 1 of 3: cashless transfers before the game"));
    EXPECT_TRUE(PrintedWith(before, "cashless transfers: 2 before the game, 1 after it"));
    for (const char* text : {"T42-IN", "T42-OUT", "in from the host", "out to the host", "100.0", "25.0",
                             "2026-12-18 15:32:31", "2026-12-18 15:32:33",
                             "2 transfers before game 43, after the game before it: 100.0 in, 25.0 out"})
        EXPECT_TRUE(PrintedWith(before, text)) << text;
    EXPECT_FALSE(PrintedWith(before, "T43-ALL"));
    EXPECT_FALSE(PrintedWith(before, "5910"));
    // Its last step, what came after it.
    const RecordingPlatform after = Drawn(OnRecall(0, 2), c.View());
    EXPECT_TRUE(PrintedWith(after, "step 3 of 3: cashless transfers after the game"));
    EXPECT_TRUE(PrintedWith(after, "T43-ALL"));
    EXPECT_TRUE(PrintedWith(after, "5910.0"));
    EXPECT_TRUE(PrintedWith(Drawn(OnRecall(0, 1), c.View()), "cashless transfers: 2 before the game, 1 after it"))
        << "on every step of the game";
    EXPECT_FALSE(PrintedWith(after, "T42-IN"));
    // Game 42: the same two, after it, on its last step; the keys reach it.
    AuditScreenState s = OnRecall(1, 0);
    AuditKeyDown(s, vk9, 0, c.View());
    AuditKeyDown(s, vk9, 0, c.View());
    EXPECT_EQ(s.Step, 1) << "game 42 has its reel result and the transfers after it";
    const RecordingPlatform g42 = Drawn(s, c.View());
    EXPECT_TRUE(PrintedWith(g42, "cashless transfers after the game"));
    EXPECT_TRUE(PrintedWith(g42, "T42-IN"));
    EXPECT_TRUE(PrintedWith(g42, "T42-OUT"));
    EXPECT_TRUE(PrintedWith(g42, "2 transfers after game 42, before the next game"));
    // Game 41 sees the one after the RAM clear, never the one before it.
    const RecordingPlatform g41 = Drawn(OnRecall(2, 0), c.View());
    EXPECT_TRUE(PrintedWith(g41, "T40"));
    EXPECT_FALSE(PrintedWith(g41, "BEFORE-CLEAR"));
    // Without transfers the page is as it was.
    const Cabinet plain = WithRecall(MakeRecall());
    EXPECT_FALSE(PrintedWith(Drawn(OnRecall(0, 0), plain.View()), "transfers"));
}

TEST(RecallTransfers, AListLongerThanThePageCountsTheEarlierOnesAndStaysInThePanel) {
    Audit a;
    a.Lifetime[Meter::games_played] = 42;
    for (int i = 0; i < kRecallTransferRows + 4; ++i)
        a.Log(kTime + i, i % 2 ? EventCode::aft_out : EventCode::aft_in, 10 * (i + 1), "ID-" + std::to_string(i));
    Cabinet c = WithRecall(MakeRecall());
    c.A.Events = a.Events;
    const RecordingPlatform p = Drawn(OnRecall(0, 0), c.View());
    EXPECT_TRUE(PrintedWith(p, "and 4 earlier transfers"));
    EXPECT_FALSE(PrintedWith(p, "ID-3"));
    EXPECT_TRUE(PrintedWith(p, "ID-4"));
    EXPECT_TRUE(PrintedWith(p, "ID-" + std::to_string(kRecallTransferRows + 3)));
    for (const PrintCall& k : p.prints) {
        if (k.y <= 40 || k.y == 456) continue;
        EXPECT_GE(k.x, 14) << k.text;
        EXPECT_LE(k.x + RecordingPlatform::kPrintAdvance * static_cast<int>(k.text.size()), 626) << k.text;
        EXPECT_LE(k.y, 452 - 13) << k.text;
        // The table keeps off the header and the step's rows.
        if (k.text.rfind("ID-", 0) == 0) {
            EXPECT_GE(k.y, 49 + 4 * 13) << k.text;
            EXPECT_LT(k.y, 49 + 26 * 13) << k.text;
        }
    }
}

// ---- the shots ----------------------------------------------------------------------

class RecallPictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() { assets_ = LoadAssets(KORVATH_BUILD_ASSETS); }
    static void TearDownTestSuite() { assets_.reset(); }
    static std::shared_ptr<const Assets> assets_;
};
std::shared_ptr<const Assets> RecallPictures::assets_;

TEST_F(RecallPictures, EachKindOfStepIsDrawnLegibly) {
    const Cabinet c = WithRecall(MakeRecall());
    const std::string dir = "audit-shots";
    std::filesystem::create_directories(dir);
    const struct {
        const char* Name;
        int Game, Step;
    } shots[] = {{"6-recall-reels", 2, 0},   {"6-recall-bonus-pick", 2, 2}, {"6-recall-bonus-mult", 2, 3},
                 {"6-recall-double-up", 2, 4}, {"6-recall-free-game", 1, 0}, {"6-recall-super-win", 0, 0}};
    HeadlessPlatform bare(assets_);
    bare.Draw(ImageList::Audit, kAuditBackground, 0, 0);
    const std::vector<uint16_t> background(bare.surface().Pixels(), bare.surface().Pixels() + kScreenWidth * kScreenHeight);
    for (const auto& shot : shots) {
        HeadlessPlatform p(assets_);
        p.surface().Clear(0xF81F);
        DrawAuditScreen(p, OnRecall(shot.Game, shot.Step), c.View());
        const uint16_t* px = p.surface().Pixels();
        int undrawn = 0, changed = 0, header = 0;
        for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) {
            undrawn += px[i] == 0xF81F;
            changed += px[i] != background[static_cast<size_t>(i)];
            const int y = i / kScreenWidth;
            header += y > 47 && y < 62 && px[i] != background[static_cast<size_t>(i)];  // RECALL on row 0
        }
        EXPECT_EQ(undrawn, 0) << shot.Name;
        EXPECT_GT(changed, 8000) << shot.Name << ": the game's pictures are missing";
        EXPECT_GT(header, 300) << shot.Name << ": RECALL and the number";
        const std::string file = dir + "/audit-" + shot.Name + ".png";
        EXPECT_TRUE(p.surface().WritePng(file)) << file;
    }
}

TEST_F(RecallPictures, TheTransfersOfAGameAreListedLegibly) {
    Cabinet c = WithRecall(MakeRecall());
    c.A.Events = TransferLog();
    const std::string dir = "audit-shots";
    std::filesystem::create_directories(dir);
    HeadlessPlatform bare(assets_);
    bare.Draw(ImageList::Audit, kAuditBackground, 0, 0);
    HeadlessPlatform p(assets_);
    p.surface().Clear(0xF81F);
    DrawAuditScreen(p, OnRecall(0, 0), c.View());
    const uint16_t* px = p.surface().Pixels();
    const uint16_t* bg = bare.surface().Pixels();
    int undrawn = 0, table = 0;
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) {
        undrawn += px[i] == 0xF81F;
        const int y = i / kScreenWidth;
        table += y >= 49 + 4 * 13 && y < 49 + 8 * 13 && px[i] != bg[i];  // the heading and the two rows
    }
    EXPECT_EQ(undrawn, 0);
    EXPECT_GT(table, 600) << "the transfers' rows";
    const std::string file = dir + "/audit-6-recall-transfers.png";
    EXPECT_TRUE(p.surface().WritePng(file)) << file;
}

}  // namespace
}  // namespace korvath
