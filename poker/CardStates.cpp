// The double-up card game: a dealer card face up, four cards face down; the
// player picks one and a higher rank doubles the win, an equal rank keeps it,
// a lower rank loses it. Card codes are picture indices of the card list:
// rank = code div 4, suit = code mod 4, 52 the joker.
#include "assets/Pictures.h"
#include "core/StateRoutines.h"
#include "core/Wrap.h"
#include "math/ReelsMath.h"
#include "poker/vPoker.h"

namespace korvath {

namespace {

// The three cards that were not picked get their faces only once the
// outcome is known: any card or the joker.
void DealUnpickedCards(Machine& m) {
    for (int i = 1; i <= 4; ++i)
        if (i != m.ChosenCard) m.CardValue[i] = static_cast<int32_t>(Random(m, 53));
}

// After the outcome the three other cards turn face up during t = 21..29.
void ShowUnpickedCards(Machine& m, uint16_t t) {
    if (t == 20) PlaySound(m, sndKarta);
    if (t > 20 && t < 30)
        for (int i = 1; i <= 4; ++i)
            if (m.CardFlip[i] < 7) ++m.CardFlip[i];
}

// Before the next round all five cards turn face down from t = from + 1.
void TurnAllCardsDown(Machine& m, uint16_t t, uint16_t from) {
    if (t > from)
        for (int i = 0; i <= 4; ++i)
            if (m.CardFlip[i] > 0) --m.CardFlip[i];
    if (t == from) PlaySound(m, sndKarta);
}

// Whether the doubled win would reach what the machine holds for this game
// (the store in credits plus the prize allowed), which it may not pay.
bool DoubledWinBreachesLimit(const Machine& m) {
    return WrapAdd(MoneyToCredits(m, m.Store), m.AvailablePrize) <= WrapMul(2, m.Win);
}

}  // namespace

void ResetCardGame(Machine& m) {
    for (int i = 0; i < 5; ++i) {
        m.CardFlip[i] = 0;
        m.CardValue[i] = 0;
    }
    m.ChosenCard = 0;
}

void CardDealTick(Machine& m) {
    const uint16_t t = m.StateTicks;
    if (t == 0) {
        ResetCardGame(m);
        m.CardValue[0] = static_cast<int32_t>(Random(m, 52));
    }
    if (t == 11) PlaySound(m, sndKarta);
    if (m.CardFlip[0] < 7 && t > 10) ++m.CardFlip[0];
    if (t > 20) m.GameState = gsCardChoice;
}

void CardChoiceTick(Machine& m) {
    int32_t choice = 0;
    if (m.BtnLines3) choice = 1;
    if (m.BtnLines5) choice = 2;
    if (m.BtnLines7) choice = 3;
    if (m.BtnLines9) choice = 4;
    if (m.BtnLines1 && !m.DealerReplaced) {
        choice = 0;
        m.DealerReplaced = true;
        m.GameState = gsCardReplace;
    }
    if (choice > 0) {
        m.ChosenCard = choice;
        int32_t& card = m.CardValue[choice];
        card = static_cast<int32_t>(Random(m, 52));
        if (Random(m, 15) == 14) card = kCardJoker;
        // When the doubled win would breach the limit, the pick falls below
        // the dealer's code: never a win, a tie only on a lower suit of the
        // dealer's rank.
        if (DoubledWinBreachesLimit(m)) card = static_cast<int32_t>(Random(m, static_cast<uint32_t>(m.CardValue[0])));
        m.GameState = gsCardReveal;
    } else if (m.BtnStart) {
        StopSound(m, sndPokerEnter);
        ResetCardGame(m);
        m.GameState = gsCollect;
    }
}

void CardRevealTick(Machine& m) {
    const uint16_t t = m.StateTicks;
    if (t == 0) PlaySound(m, sndKarta);
    int32_t& flip = m.CardFlip[m.ChosenCard];
    if (flip < 7 && t > 0) ++flip;
    if (t >= 9) {
        const int32_t p = m.CardValue[m.ChosenCard] / 4;
        const int32_t d = m.CardValue[0] / 4;
        if (p < d) m.GameState = gsCardLose;
        if (p > d) m.GameState = gsCardWin;
        if (p == d) m.GameState = gsCardDraw;
    }
}

void CardWinTick(Machine& m) {
    const uint16_t t = m.StateTicks;
    if (t == 5) {
        PlaySound(m, sndWinCard);
        DealUnpickedCards(m);
        m.Win = WrapMul(2, m.Win);
    }
    ShowUnpickedCards(m, t);
    TurnAllCardsDown(m, t, 40);
    if (t == 50) m.GameState = gsCardDeal;
}

void CardLoseTick(Machine& m) {
    const uint16_t t = m.StateTicks;
    if (t == 5) {
        DealUnpickedCards(m);
        m.Win = 0;
    }
    ShowUnpickedCards(m, t);
    if (t == 100) {
        m.GameState = gsIdle;
        ResetCardGame(m);
        StopSound(m, sndPokerEnter);
    }
}

void CardDrawTick(Machine& m) {
    const uint16_t t = m.StateTicks;
    if (t == 5) DealUnpickedCards(m);
    ShowUnpickedCards(m, t);
    TurnAllCardsDown(m, t, 50);
    if (t == 60) m.GameState = gsCardDeal;
}

void CardReplaceTick(Machine& m) {
    const uint16_t t = m.StateTicks;
    if (t == 0) PlaySound(m, sndKarta);
    if (m.CardFlip[0] > 0) --m.CardFlip[0];
    if (t == 8) m.GameState = gsCardDeal;
}

}  // namespace korvath
