// The bonus pick game. Five barrels roll in; each one opened holds an
// object and a prize paid out of the budget AvailableMult (in total bets),
// or, once the budget is spent, nothing, which ends the game. When all five
// have paid, each object is picked again for a multiplier of its own prize.
// An object's whole visible state is its frame, the index of its picture in
// the bonus image list.
#include "bonus/MultipleDraw.h"
#include "bonus/vBonus.h"
#include "core/StateRoutines.h"
#include "core/Wrap.h"
#include "math/ReelsMath.h"
#include "screen/BonusFrames.h"

namespace korvath {

namespace {

using namespace bonus;

// Index of `frame` in a landmark table, -1 when it is none of them.
int KindAt(const int32_t (&table)[5], int32_t frame) {
    for (int k = 0; k < 5; ++k)
        if (table[k] == frame) return k;
    return -1;
}

bool AtRest(int32_t frame) { return frame == kEmptyRest || KindAt(kKindRest, frame) >= 0; }

bool EvenTick(const Machine& m) { return m.StateTicks % 2 == 0; }

// Line buttons 1, 3, 5, 7, 9 pick objects 0..4; a later button wins.
int32_t PickedObject(const Machine& m) {
    int32_t pick = -1;
    if (m.BtnLines1) pick = 0;
    if (m.BtnLines3) pick = 1;
    if (m.BtnLines5) pick = 2;
    if (m.BtnLines7) pick = 3;
    if (m.BtnLines9) pick = 4;
    return pick;
}

int32_t TotalBet(const Machine& m) { return WrapMul(m.BetPerLine, m.Lines); }

// Back to the reels game: to the win display when something was won.
void EndBonusGame(Machine& m) {
    ResetBonusGame(m);
    StopSound(m, sndBonusFon);
    m.GameState = m.Win != 0 ? gsWinWait : gsIdle;
}

}  // namespace

void ResetBonusGame(Machine& m) {
    for (int i = 0; i < 5; ++i) {
        m.BonusFrame[i] = 0;
        m.BonusPrize[i] = 0;
        m.BonusMult[i] = -1;
    }
    m.BonusChosen = -1;
}

bool AllPrizesWon(const Machine& m) {
    for (int32_t prize : m.BonusPrize)
        if (prize == 0) return false;
    return true;
}

bool AllMultsChosen(const Machine& m) {
    for (int32_t mult : m.BonusMult)
        if (mult == -1) return false;
    return true;
}

void BonusIntroTick(Machine& m) {
    const int t = m.StateTicks;
    if (t == 0) {
        ResetBonusGame(m);
    } else {
        // Barrel i rolls in with frames 5..8 from t = 65 + 8i.
        for (int i = 0; i < 5; ++i) {
            int a = t - 8 * i - 64;
            if (a < 0) a = 0;
            if (a > 4) a = 4;
            if (a > 0) m.BonusFrame[i] = a + 4;
        }
    }
    if (t == 56) PlaySound(m, sndBochka);
    if (t > 100) m.GameState = gsBonusPick;
}

void BonusPickTick(Machine& m) {
    int32_t pick = PickedObject(m);
    if (m.BtnStart) pick = static_cast<int32_t>(Random(m, 5));
    // A random pick of an opened barrel is simply lost.
    if (pick != -1 && m.BonusFrame[pick] == kBarrelClosed) {
        m.BonusChosen = pick;
        m.GameState = gsBonusOpen;
    }
}

void BonusOpenTick(Machine& m) {
    const int c = m.BonusChosen;
    int32_t& frame = m.BonusFrame[c];
    if (m.StateTicks == 0) PlaySound(m, sndBochka2);
    if (EvenTick(m)) {
        if (frame > kBarrelOpen && !AtRest(frame)) ++frame;
        if (frame == kBarrelOpen) {
            frame = kKindFirst[Random(m, 5)];
            if (m.AvailableMult == 0) frame = kEmptyFirst;
        }
        if (frame < kBarrelOpen) ++frame;
    }
    if (frame == kEmptyRest) {
        if (m.StateTicks == 30) {
            PlaySound(m, sndBonusEnd);
            StopSound(m, sndBonusFon);
        }
        if (m.StateTicks > 100) EndBonusGame(m);
        return;
    }
    if (m.StateTicks > 20) {
        int32_t mult = MultipleDraw(m, 95);
        if (mult > m.AvailableMult) mult = m.AvailableMult;
        m.AvailableMult = WrapSub(m.AvailableMult, mult);
        m.BonusPrize[c] = WrapMul(TotalBet(m), mult);
        m.Win = WrapAdd(m.Win, m.BonusPrize[c]);
        m.GameState = AllPrizesWon(m) ? gsBonusMultPick : gsBonusPick;
    }
}

void BonusMultPickTick(Machine& m) {
    if (AllMultsChosen(m)) {
        if (m.StateTicks > 80) EndBonusGame(m);
        return;
    }
    const int32_t pick = PickedObject(m);
    if (m.BtnStart) {
        EndBonusGame(m);
        PlaySound(m, sndBonusEnd);
        return;
    }
    if (pick == -1 || m.BonusMult[pick] != -1) return;

    m.BonusChosen = pick;
    m.GameState = gsBonusMultOpen;
    int32_t mult = MultipleDraw(m, 90);
    const int32_t prize = m.BonusPrize[pick];
    const int32_t gain = WrapSub(WrapMul(prize, mult), prize);
    // The whole win after the gain must stay within what the first phase
    // left of the budget.
    if (WrapAdd(m.Win, gain) > WrapMul(m.AvailableMult, TotalBet(m))) mult = 1;
    if (Random(m, 10) > 7) mult = 0;
    m.BonusMult[pick] = mult;
    if (mult > 1) m.Win = WrapAdd(m.Win, WrapSub(WrapMul(prize, mult), prize));
    if (mult == 0) m.Win = WrapSub(m.Win, prize);
}

void BonusMultOpenTick(Machine& m) {
    const int c = m.BonusChosen;
    if (m.StateTicks == 0) PlaySound(m, sndBochka2);
    if (!EvenTick(m)) return;
    // Only the bottle has an opening animation; the others are open at rest.
    if (KindAt(kKindOpened, m.BonusFrame[c]) >= 0)
        m.GameState = m.BonusMult[c] > 0 ? gsBonusMultWin : gsBonusMultLose;
    else
        ++m.BonusFrame[c];
}

void BonusMultWinTick(Machine& m) {
    const int c = m.BonusChosen;
    if (!EvenTick(m)) return;
    if (KindAt(kKindWonLast, m.BonusFrame[c]) >= 0)
        m.GameState = gsBonusMultPick;
    else
        ++m.BonusFrame[c];
}

void BonusMultLoseTick(Machine& m) {
    const int c = m.BonusChosen;
    int32_t& frame = m.BonusFrame[c];
    if (m.StateTicks == 0) {
        const int kind = KindAt(kKindOpened, frame);
        if (kind >= 0) frame = kKindLostFirst[kind];
        return;
    }
    if (!EvenTick(m)) return;
    if (KindAt(kKindLostLast, frame) >= 0)
        m.GameState = gsBonusMultPick;
    else
        ++frame;
}

}  // namespace korvath
