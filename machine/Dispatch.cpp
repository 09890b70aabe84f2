// The state dispatch of the frame loop: one logic and one drawing procedure
// per state code, and the music that loops through the state's feature.
#include "machine/Dispatch.h"

#include "bonus/vBonus.h"
#include "core/StateRoutines.h"
#include "features/HelpMode.h"
#include "features/vHell.h"
#include "poker/vPoker.h"
#include "reels/vReels.h"

namespace korvath {

namespace {

using Procedure = void (*)(Machine&);

constexpr int kNoMusic = -1;

struct StateProcedures {
    Procedure Logic = nullptr;
    Procedure Drawing = nullptr;
    int Music = kNoMusic;  // the sound that loops through the state's feature
};

struct DispatchTable {
    StateProcedures Rows[256];

    constexpr DispatchTable() {
        Set(gsIdle, IdleTick, DrawReelsScreen);
        Set(gsSpin, SpinTick, DrawReelsScreen);
        Set(gsWinShow, WinShowTick, DrawReelsScreen);
        Set(gsWinWait, WinWaitTick, DrawReelsScreen);
        Set(gsCollect, CollectTick, DrawReelsScreen);
        Set(gsBonusScatter, BonusScatterTick, DrawReelsScreen);
        Set(gsFreeScatter, FreeScatterTick, DrawReelsScreen);
        Set(gsFreeGamesEnd, FreeGamesEndTick, DrawReelsScreen);
        Set(gsCardDeal, CardDealTick, DrawCardScreen, sndPokerEnter);
        Set(gsCardChoice, CardChoiceTick, DrawCardScreen, sndPokerEnter);
        Set(gsCardReveal, CardRevealTick, DrawCardScreen, sndPokerEnter);
        Set(gsCardWin, CardWinTick, DrawCardScreen, sndPokerEnter);
        Set(gsCardLose, CardLoseTick, DrawCardScreen, sndPokerEnter);
        Set(gsCardDraw, CardDrawTick, DrawCardScreen, sndPokerEnter);
        Set(gsCardReplace, CardReplaceTick, DrawCardScreen, sndPokerEnter);
        Set(gsBonusIntro, BonusIntroTick, DrawBonusScreen, sndBonusFon);
        Set(gsBonusPick, BonusPickTick, DrawBonusScreen, sndBonusFon);
        Set(gsBonusOpen, BonusOpenTick, DrawBonusScreen, sndBonusFon);
        Set(gsBonusMultPick, BonusMultPickTick, DrawBonusScreen, sndBonusFon);
        Set(gsBonusMultOpen, BonusMultOpenTick, DrawBonusScreen, sndBonusFon);
        Set(gsBonusMultWin, BonusMultWinTick, DrawBonusScreen, sndBonusFon);
        Set(gsBonusMultLose, BonusMultLoseTick, DrawBonusScreen, sndBonusFon);
        Set(gsSuperWin, SuperWinTick, DrawSuperWinScreen, sndCrazyFon);
        Set(gsSuperWinDigit, SuperWinDigitTick, DrawSuperWinScreen, sndCrazyFon);
        Set(gsAttract, AttractTick, DrawAttractScreen);
        Set(gsHelp, HelpTick, DrawHelpScreen);
        Set(gsPayout, PayoutTick, DrawReelsScreen, sndSliv);
        Set(gsService, ServiceTick, DrawReelsScreen);
    }
    constexpr void Set(uint8_t code, Procedure logic, Procedure drawing, int music = kNoMusic) {
        Rows[code] = {logic, drawing, music};
    }
};

const DispatchTable kDispatch;

}  // namespace

void RunStateLogic(Machine& m) {
    if (Procedure p = kDispatch.Rows[m.GameState].Logic) p(m);
}

void RunStateDrawing(Machine& m) {
    if (Procedure p = kDispatch.Rows[m.GameState].Drawing) p(m);
}

void RestartLoopedMusic(Machine& m) {
    if (const int music = kDispatch.Rows[m.GameState].Music; music != kNoMusic) PlaySound(m, music);
}

void StopLoopedMusic(Machine& m) {
    if (const int music = kDispatch.Rows[m.GameState].Music; music != kNoMusic) StopSound(m, music);
}

}  // namespace korvath
