// The machine's saved fields, in the fixed order of a slot's payload.
#pragma once

#include <initializer_list>
#include <string>

#include "core/Machine.h"

namespace korvath::statefile {

constexpr std::initializer_list<int32_t> kLineCounts = {1, 3, 5, 7, 9};
constexpr std::initializer_list<int32_t> kLineCountsOrNone = {0, 1, 3, 5, 7, 9};
constexpr std::initializer_list<int32_t> kCountSteps = {0, 1, 10, 100, 1000, 10000, 100000,
                                                       1000000, 10000000, 100000000, 1000000000};

// Every saved field, in the order of the payload. Adding a field to the
// machine means adding it here and raising kStateFormat.
template <class M, class V>
void MachineFields(M& m, V& v) {
    v.U16("StateTicks", m.StateTicks);
    v.U16("AnimTicks", m.AnimTicks);
    v.U16("LineTicks", m.LineTicks);
    v.U16("DelayTicks", m.DelayTicks);
    v.U16("CountTicks", m.CountTicks);
    v.Code("GameState", m.GameState);
    v.Code("PrevGameState", m.PrevGameState);

    v.I32("Lines", m.Lines, kLineCountsOrNone);
    v.I32("BetPerLine", m.BetPerLine, 1, 20);
    v.I32("SavedLines", m.SavedLines, kLineCounts);
    v.I32("SavedBetPerLine", m.SavedBetPerLine, 1, 20);
    v.I32("LastBet", m.LastBet);
    v.I32("PlayedLines", m.PlayedLines, kLineCountsOrNone);

    v.I32("Credit", m.Credit);
    v.I32("Win", m.Win);
    v.I32("Paid", m.Paid);
    v.I32("TotalIn", m.TotalIn);
    v.I32("TotalOut", m.TotalOut);
    v.I32("Store", m.Store);
    v.I32("AvailablePrize", m.AvailablePrize);
    v.I32("AvailableMult", m.AvailableMult);
    v.I32("MoneyInserted", m.MoneyInserted);
    v.I32("MoneyPaidOut", m.MoneyPaidOut);
    v.I32("MoneyDiscarded", m.MoneyDiscarded);
    // The credit values never change; a table with other values is damage.
    static constexpr int32_t kDenominations[5] = {5, 10, 20, 50, 100};
    for (int i = 0; i < 5; ++i) v.I32("Denominations", m.Denominations[i], kDenominations[i], kDenominations[i]);
    v.I32("DenominationIndex", m.DenominationIndex, 0, 4);
    v.I32("HelpPage", m.HelpPage, 1, 5);

    v.Bool("BtnStart", m.BtnStart);
    v.Bool("BtnLines1", m.BtnLines1);
    v.Bool("BtnLines3", m.BtnLines3);
    v.Bool("BtnLines5", m.BtnLines5);
    v.Bool("BtnLines7", m.BtnLines7);
    v.Bool("BtnLines9", m.BtnLines9);
    v.Bool("BtnBet", m.BtnBet);
    v.Bool("BtnHelp", m.BtnHelp);
    v.Bool("BtnPayout", m.BtnPayout);
    v.Bool("BtnService", m.BtnService);
    v.Bool("BtnBill", m.BtnBill);
    v.U16("KeyLatch", m.KeyLatch);
    v.U8("ShiftLatch", m.ShiftLatch);

    v.U32("RandSeed", m.RandSeed);
    for (uint8_t& s : m.Screen) v.U8("Screen", s, 0, 10);
    for (uint8_t& c : m.WinCells) v.U8("WinCells", c, 0, 1);
    for (uint8_t& w : m.WinLines) v.U8("WinLines", w, 0, 1);
    v.I32("DrawnPrize", m.DrawnPrize);
    v.I32("DrawnPrizeResult", m.DrawnPrizeResult);

    v.I32("SpinSeed", m.SpinSeed);
    for (uint8_t& r : m.LineNumberRow) v.U8("LineNumberRow", r, 0, 8);
    v.I32("CurrentLine", m.CurrentLine, -1, 8);  // -1: no line on show
    v.Bool("SecondWinShown", m.SecondWinShown);
    v.Bool("LineCycling", m.LineCycling);
    v.Bool("QuickStop", m.QuickStop);
    v.I32("CountStep", m.CountStep, kCountSteps);
    v.I32("DifferencePrize", m.DifferencePrize);
    v.I32("FreeGamesCounted", m.FreeGamesCounted);
    v.I32("ScatterReel", m.ScatterReel, {0, 1, 2, 3, 4, 255});
    for (auto& reel : m.ScatterFrames)
        for (uint8_t& f : reel) v.U8("ScatterFrames", f, 0, 9);
    v.I32("BonusScatters", m.BonusScatters, 0, 5);
    v.I32("FreeScatters", m.FreeScatters, 0, 5);
    v.I32("FreeGames", m.FreeGames);
    v.I32("FreeGamesWin", m.FreeGamesWin);
    v.Bool("DealerReplaced", m.DealerReplaced);

    for (int32_t& c : m.CardValue) v.I32("CardValue", c, 0, 52);
    for (int32_t& f : m.CardFlip) v.I32("CardFlip", f, 0, 7);
    v.I32("ChosenCard", m.ChosenCard, 0, 4);

    for (int32_t& f : m.BonusFrame) v.I32("BonusFrame", f, 0, 96);
    for (int32_t& p : m.BonusPrize) v.I32("BonusPrize", p);
    for (int32_t& x : m.BonusMult) v.I32("BonusMult", x, -1, 1000);
    v.I32("BonusChosen", m.BonusChosen, -1, 4);

    v.I32("SuperWin", m.SuperWin);
    v.I32("SuperWinDigits", m.SuperWinDigits, 0, 12);
}

// Rules that tie the machine's fields together: each game knows its own.
std::string CheckTogether(const Machine& m);

}  // namespace korvath::statefile
