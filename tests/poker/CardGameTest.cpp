// The double-up card game: dealing, picking under and above the payout
// limit, the dealer-card replacement, the three endings of a round and the
// two ends of the double-up.
#include <gtest/gtest.h>

#include "math/ReelsMath.h"
#include "poker/vPoker.h"
#include "tests/features/Rig.h"

namespace korvath::test {
namespace {

constexpr int kMusic = 11;

// A double-up entered as the win display hands it over.
struct CardRig : Rig {
    explicit CardRig(int32_t win = 100) {
        m.Win = win;
        m.AvailablePrize = win;
        m.Store = 100000;  // far from the payout limit
        m.DealerReplaced = false;
        Enter(gsCardDeal);
    }
    // Deals and waits for the choice; returns the ticks state 10 took.
    int Deal() { return RunWhile(gsCardDeal); }
    // A round decided: the dealer card and the picked one lie face up.
    void Decided(uint8_t outcome, int32_t chosen) {
        Enter(outcome);
        m.ChosenCard = chosen;
        m.CardFlip[0] = m.CardFlip[chosen] = 7;
    }
    void ExpectAllFlips(int32_t phase, const char* when) const {
        for (int i = 0; i < 5; ++i) EXPECT_EQ(m.CardFlip[i], phase) << "card " << i << ", " << when;
    }
};

// A seed whose pick (Random(52), Random(15)) gives `card` and no joker.
uint32_t PickSeed(int32_t card) {
    return FindSeed([&](Machine& s) { return Random(s, 52) == uint32_t(card) && Random(s, 15) != 14; });
}

TEST(CardDeal, DealsTheDealerCardFaceUpAndWaitsForTheChoice) {
    CardRig r;
    r.m.CardFlip[3] = 5;  // left over from an earlier round
    r.Tick();
    EXPECT_EQ(r.m.CardFlip[3], 0) << "the first tick resets the table";
    EXPECT_LT(r.m.CardValue[0], 52) << "the dealer card is never the joker";
    r.Ticks(10);  // t = 1..10: still face down
    EXPECT_EQ(r.m.CardFlip[0], 0);
    r.Tick();     // t = 11
    EXPECT_TRUE(r.platform.Played(13));
    EXPECT_EQ(r.m.CardFlip[0], 1);
    r.Ticks(6);   // t = 12..17
    EXPECT_EQ(r.m.CardFlip[0], 7);
    EXPECT_EQ(r.RunWhile(gsCardDeal), 4) << "state 10 runs t = 0..21";
    EXPECT_EQ(r.m.GameState, gsCardChoice);
}

TEST(CardDeal, IgnoresEveryButton) {
    CardRig r;
    for (uint16_t key : {kEnter, kLines1, kLines3, kBet, kHelp}) r.Tick(key);
    EXPECT_EQ(r.m.GameState, gsCardDeal);
    EXPECT_EQ(r.RunWhile(gsCardDeal), 22 - 5);
}

TEST(CardChoice, LinesButtonsPickTheFourCardsFromTheLeft) {
    const struct {
        uint16_t key;
        int32_t card;
    } cases[] = {{kLines3, 1}, {kLines5, 2}, {kLines7, 3}, {kLines9, 4}};
    for (const auto& c : cases) {
        CardRig r;
        r.Deal();
        r.Tick(c.key);
        EXPECT_EQ(r.m.ChosenCard, c.card);
        EXPECT_EQ(r.m.GameState, gsCardReveal);
    }
}

TEST(CardChoice, OtherButtonsAreIgnored) {
    CardRig r;
    r.Deal();
    for (uint16_t key : {kBet, kHelp, kPayout, kBill}) r.Tick(key);
    EXPECT_EQ(r.m.GameState, gsCardChoice);
    EXPECT_EQ(r.m.ChosenCard, 0);
}

TEST(CardChoice, StartCollectsTheWinAndStopsTheMusic) {
    CardRig r(40);
    r.Deal();
    r.Tick(kEnter);
    EXPECT_EQ(r.m.GameState, gsCollect);
    EXPECT_EQ(r.m.Win, 40);
    EXPECT_TRUE(r.Stopped(kMusic));
    EXPECT_EQ(r.m.CardValue[0], 0);
    EXPECT_EQ(r.m.CardFlip[0], 0);
}

// The pick's draws come in a fixed order, and the three cards left are
// dealt only after the outcome, in order from the left.
TEST(CardChoice, DrawOrderOfAPickAndOfTheCardsLeft) {
    Machine m;
    RecordingPlatform p;
    m.Form1 = &p;
    m.Win = 10;
    m.AvailablePrize = 10;
    m.Store = 100000;
    m.CardValue[0] = 0;  // two of diamonds: anything but a two wins
    m.GameState = gsCardChoice;
    m.BtnLines7 = true;
    m.RandSeed = 12345;

    Machine expect = m;
    int32_t picked = int32_t(Random(expect, 52));
    if (Random(expect, 15) == 14) picked = 52;
    CardChoiceTick(m);
    ASSERT_EQ(m.CardValue[3], picked);
    EXPECT_EQ(m.RandSeed, expect.RandSeed) << "two draws, no more";

    m.CardValue[3] = 40;  // make it a win
    m.GameState = gsCardWin;
    m.StateTicks = 5;
    CardWinTick(m);
    for (int i : {1, 2, 4}) EXPECT_EQ(m.CardValue[i], int32_t(Random(expect, 53))) << "card " << i;
    EXPECT_EQ(m.CardValue[3], 40) << "the picked card keeps its face";
    EXPECT_EQ(m.Win, 20);
}

// With store in credits + AvailablePrize at 2 x Win the pick cannot win;
// one credit more and it plays fair. The store is converted truncating
// toward zero.
TEST(PayoutLimit, ExactBoundary) {
    const struct {
        int32_t store, available;
        bool limited;
    } cases[] = {
        {1500, 50, true},    // 150 + 50 = 200 = 2 x 100
        {1509, 50, true},    // 150.9 credits count as 150
        {1510, 50, false},   // 201
        {1519, 50, false},
        {0, 200, true},
        {0, 201, false},
        {-15, 202, false},   // -1.5 credits count as -1: 201
        {-15, 201, true},
    };
    const uint32_t ace = PickSeed(50);
    for (const auto& c : cases) {
        CardRig r;
        r.m.Win = 100;
        r.m.Store = c.store;
        r.m.AvailablePrize = c.available;
        r.m.CardValue[0] = 20;  // a seven
        r.m.GameState = gsCardChoice;
        r.m.BtnLines3 = true;
        r.m.RandSeed = ace;
        CardChoiceTick(r.m);
        if (c.limited)
            EXPECT_LT(r.m.CardValue[1], 20) << c.store << " + " << c.available;
        else
            EXPECT_EQ(r.m.CardValue[1], 50) << c.store << " + " << c.available;
    }
}

TEST(PayoutLimit, OverridesAJoker) {
    const uint32_t joker = FindSeed([](Machine& s) {
        Random(s, 52);
        return Random(s, 15) == 14;
    });
    for (bool limited : {false, true}) {
        Machine m;
        RecordingPlatform p;
        m.Form1 = &p;
        m.Win = 100;
        m.AvailablePrize = limited ? 200 : 201;
        m.Store = 0;
        m.CardValue[0] = 51;
        m.BtnLines9 = true;
        m.RandSeed = joker;
        CardChoiceTick(m);
        if (limited)
            EXPECT_LT(m.CardValue[4], 51);
        else
            EXPECT_EQ(m.CardValue[4], 52);
    }
}

TEST(PayoutLimit, DealerTwoOfDiamondsGivesATie) {
    CardRig r;
    r.m.Win = 100;
    r.m.AvailablePrize = 0;
    r.m.Store = 0;
    r.Deal();
    r.m.CardValue[0] = 0;
    r.m.RandSeed = 777;
    r.Tick(kLines5);
    EXPECT_EQ(r.m.CardValue[2], 0);
    r.RunWhile(gsCardReveal);
    EXPECT_EQ(r.m.GameState, gsCardDraw);
    EXPECT_EQ(r.m.Win, 100);
}

TEST(CardReveal, RanksDecide) {
    const struct {
        int32_t dealer, picked;
        uint8_t outcome;
    } cases[] = {
        {20, 23, gsCardDraw},   // seven of diamonds against seven of hearts
        {23, 20, gsCardDraw},
        {51, 52, gsCardWin},    // joker beats the ace
        {48, 47, gsCardLose},
        {0, 4, gsCardWin},
        {0, 3, gsCardDraw},
    };
    for (const auto& c : cases) {
        CardRig r;
        r.Enter(gsCardReveal);
        r.m.ChosenCard = 2;
        r.m.CardValue[0] = c.dealer;
        r.m.CardValue[2] = c.picked;
        EXPECT_EQ(r.RunWhile(gsCardReveal), 10) << "t = 0..9";
        EXPECT_EQ(r.m.CardFlip[2], 7);
        EXPECT_EQ(r.m.GameState, c.outcome) << c.dealer << " vs " << c.picked;
    }
}

TEST(CardWin, DoublesAtTick5AndDealsANewRoundWithTheWinKept) {
    CardRig r(30);
    r.Decided(gsCardWin, 1);
    r.Ticks(5);
    EXPECT_EQ(r.m.Win, 30);
    r.Tick();  // t = 5
    EXPECT_EQ(r.m.Win, 60);
    EXPECT_TRUE(r.platform.Played(14));
    r.Ticks(24);
    r.ExpectAllFlips(7, "t = 29");
    r.Ticks(18);
    r.ExpectAllFlips(0, "t = 47");
    EXPECT_EQ(r.RunWhile(gsCardWin), 3);  // t = 48..50
    EXPECT_EQ(r.m.GameState, gsCardDeal);
    r.Deal();
    EXPECT_EQ(r.m.Win, 60);
}

TEST(CardLose, LosesTheWinAndReturnsToIdleAtTick100) {
    CardRig r(30);
    r.Decided(gsCardLose, 4);
    r.Ticks(5);
    EXPECT_EQ(r.m.Win, 30);
    r.Tick();
    EXPECT_EQ(r.m.Win, 0);
    r.Ticks(94);
    r.ExpectAllFlips(7, "t = 99, the cards stay face up");
    EXPECT_EQ(r.m.GameState, gsCardLose);
    r.Tick();  // t = 100
    EXPECT_EQ(r.m.GameState, gsIdle);
    EXPECT_TRUE(r.Stopped(kMusic));
    EXPECT_EQ(r.m.CardFlip[0], 0);
    EXPECT_EQ(r.m.Win, 0);
}

TEST(CardDraw, KeepsTheWinAndDealsAgainAtTick60) {
    CardRig r(30);
    r.Decided(gsCardDraw, 3);
    r.Ticks(51);
    r.ExpectAllFlips(7, "t = 50");
    r.Ticks(7);
    r.ExpectAllFlips(0, "t = 57");
    EXPECT_EQ(r.RunWhile(gsCardDraw), 3);
    EXPECT_EQ(r.m.GameState, gsCardDeal);
    EXPECT_EQ(r.m.Win, 30);
}

TEST(CardReplace, OncePerDoubleUp) {
    CardRig r(10);
    r.m.AvailablePrize = 0;
    r.m.Store = 0;  // every pick is a tie or a loss from here on
    r.Deal();
    r.Tick(kLines1);
    EXPECT_EQ(r.m.GameState, gsCardReplace);
    EXPECT_TRUE(r.m.DealerReplaced);
    EXPECT_EQ(r.RunWhile(gsCardReplace), 9) << "t = 0..8";
    EXPECT_EQ(r.m.CardFlip[0], 0);
    EXPECT_EQ(r.m.Win, 10);
    r.Deal();
    r.Tick(kLines1);
    EXPECT_EQ(r.m.GameState, gsCardChoice) << "a second replacement does nothing";

    // A few rounds later: still refused. A dealer two of diamonds makes
    // every limited pick a tie.
    for (int round = 0; round < 3; ++round) {
        r.m.CardValue[0] = 0;
        r.Tick(kLines3);
        ASSERT_EQ(r.RunWhile(gsCardReveal), 10);
        ASSERT_EQ(r.m.GameState, gsCardDraw);
        r.RunWhile(gsCardDraw);
        r.Deal();
        r.Tick(kLines1);
        EXPECT_EQ(r.m.GameState, gsCardChoice);
    }

}

}  // namespace
}  // namespace korvath::test
