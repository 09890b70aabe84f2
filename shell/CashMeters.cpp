#include "shell/CashMeters.h"

#include "shell/Wrap.h"

namespace korvath {

int32_t MoneyImbalance(const Machine& m) {
    int32_t expected = m.MoneyInserted;
    expected = WrapSub(expected, WrapSub(m.TotalIn, 100000));
    expected = WrapAdd(expected, WrapSub(m.TotalOut, 90000));
    expected = WrapSub(expected, m.MoneyPaidOut);
    expected = WrapSub(expected, m.MoneyDiscarded);
    return WrapSub(m.Credit, expected);
}

bool IsGameStateCode(uint8_t code) {
    switch (code) {
        case gsIdle: case gsSpin: case gsWinShow: case gsWinWait: case gsCollect:
        case gsBonusScatter: case gsFreeScatter: case gsFreeGamesEnd:
        case gsCardDeal: case gsCardChoice: case gsCardReveal: case gsCardWin:
        case gsCardLose: case gsCardDraw: case gsCardReplace:
        case gsBonusIntro: case gsBonusPick: case gsBonusOpen: case gsBonusMultPick:
        case gsBonusMultOpen: case gsBonusMultWin: case gsBonusMultLose:
        case gsSuperWin: case gsSuperWinDigit: case gsAttract: case gsHelp:
        case gsPayout: case gsService:
            return true;
        default:
            return false;
    }
}

}  // namespace korvath
