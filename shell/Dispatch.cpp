// The state dispatch of the frame loop: one logic and one drawing procedure
// per state code.
#include "bonus/vBonus.h"
#include "features/HelpMode.h"
#include "features/vHell.h"
#include "poker/vPoker.h"
#include "reels/vReels.h"
#include "shell/FrameLoop.h"

namespace korvath {

namespace {

using Procedure = void (*)(Machine&);

struct StateProcedures {
    Procedure Logic = nullptr;
    Procedure Drawing = nullptr;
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
        Set(gsCardDeal, CardDealTick, DrawCardScreen);
        Set(gsCardChoice, CardChoiceTick, DrawCardScreen);
        Set(gsCardReveal, CardRevealTick, DrawCardScreen);
        Set(gsCardWin, CardWinTick, DrawCardScreen);
        Set(gsCardLose, CardLoseTick, DrawCardScreen);
        Set(gsCardDraw, CardDrawTick, DrawCardScreen);
        Set(gsCardReplace, CardReplaceTick, DrawCardScreen);
        Set(gsBonusIntro, BonusIntroTick, DrawBonusScreen);
        Set(gsBonusPick, BonusPickTick, DrawBonusScreen);
        Set(gsBonusOpen, BonusOpenTick, DrawBonusScreen);
        Set(gsBonusMultPick, BonusMultPickTick, DrawBonusScreen);
        Set(gsBonusMultOpen, BonusMultOpenTick, DrawBonusScreen);
        Set(gsBonusMultWin, BonusMultWinTick, DrawBonusScreen);
        Set(gsBonusMultLose, BonusMultLoseTick, DrawBonusScreen);
        Set(gsSuperWin, SuperWinTick, DrawSuperWinScreen);
        Set(gsSuperWinDigit, SuperWinDigitTick, DrawSuperWinScreen);
        Set(gsAttract, AttractTick, DrawAttractScreen);
        Set(gsHelp, HelpTick, DrawHelpScreen);
        Set(gsPayout, PayoutTick, DrawReelsScreen);
        Set(gsService, ServiceTick, DrawReelsScreen);
    }
    constexpr void Set(uint8_t code, Procedure logic, Procedure drawing) { Rows[code] = {logic, drawing}; }
};

const DispatchTable kDispatch;

}  // namespace

void RunStateLogic(Machine& m) {
    if (Procedure p = kDispatch.Rows[m.GameState].Logic) p(m);
}

void RunStateDrawing(Machine& m) {
    if (Procedure p = kDispatch.Rows[m.GameState].Drawing) p(m);
}

}  // namespace korvath
