// The machine: every variable of every unit, as one plain object.
//
// Each unit's procedures take the machine they work on; nothing lives in
// process-wide mutable globals, so the tests and the simulator can run many
// machines side by side, one per thread. Names are the cabinet's own.
// Types follow the cabinet: int is a signed 32-bit integer (wrapping, see
// Wrap.h), u16 and byte are unsigned, Booleans are plain bools.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/CombTableData.h"
#include "core/Ids.h"
#include "core/Platform.h"

namespace korvath {

struct MathShortcuts;

struct Machine {
    // The main form (the cabinet calls it Form1): drawing, sound and the frame
    // rate reach the platform through it. Never null while the machine runs (the simulator passes a platform
    // whose CanDraw is false).
    Platform* Form1 = nullptr;

    // ---- configuration (game.ini) -------------------------------------
    int32_t TestMode = 0;
    bool FullScreenOption = true;
    bool QuickReelsStart = true;
    std::string FilesPath;
    bool WaitVBlank = true;

    // ---- the form ------------------------------------------------------------
    bool TimerEnabled = false;     // the frame timer (DXTimer1) runs: set at the end of start-up
    int32_t TimerInterval = 1000;  // the frame timer's interval in ms

    // ---- tick counters ---------------------------------------------------
    uint16_t StateTicks = 0;
    uint16_t AnimTicks = 0;
    uint16_t LineTicks = 0;
    uint16_t DelayTicks = 0;
    uint16_t CountTicks = 0;
    uint8_t GameState = gsIdle;
    uint8_t PrevGameState = gsIdle;

    // ---- bet --------------------------------------------------------------
    int32_t Lines = 1;
    int32_t BetPerLine = 1;
    int32_t SavedLines = 1;
    int32_t SavedBetPerLine = 1;
    int32_t LastBet = 0;
    int32_t PlayedLines = 1;

    // ---- money (tenths) and credits ----------------------------------------
    int32_t Credit = 0;  // money
    int32_t Win = kStartWin;  // credits
    int32_t Paid = 0;    // credits
    int32_t TotalIn = kStartTotalIn;  // money
    int32_t TotalOut = kStartTotalOut;  // money
    int32_t Store = kStartStore;    // money
    int32_t AvailablePrize = 1000;  // credits
    int32_t AvailableMult = 0;      // total bets

    // Cash meters, kept with the saved state so that the money can be
    // balanced across restarts; the game never reads them. Money, wrapping
    // like the meters above; LoadCounters sets them to 0.
    int32_t MoneyInserted = 0;   // bills accepted
    int32_t MoneyPaidOut = 0;    // handed out by the attendant
    int32_t MoneyDiscarded = 0;  // remainders below one credit dropped, a credit over the limit cleared

    int32_t Denominations[5] = {5, 10, 20, 50, 100};
    int32_t DenominationIndex = 1;
    int32_t HelpPage = 1;

    // ---- buttons (GameButton) --------------------------------------------
    bool BtnStart = false;
    bool BtnLines1 = false;
    bool BtnLines3 = false;
    bool BtnLines5 = false;
    bool BtnLines7 = false;
    bool BtnLines9 = false;
    bool BtnBet = false;
    bool BtnHelp = false;
    bool BtnPayout = false;
    bool BtnService = false;
    bool BtnBill = false;
    uint16_t KeyLatch = 0;
    uint8_t ShiftLatch = 0;

    // ---- reel mathematics (ReelsMath) ----------------------------------------
    uint32_t RandSeed = 0;
    uint8_t Screen[15] = {};    // reel * 3 + row
    uint8_t WinCells[15] = {};  // 0 or 1, indexed like Screen
    uint8_t WinLines[9] = {};   // 0 or 1
    // Filled by InitReelsMath; shared read-only between machines.
    std::shared_ptr<const CombTableData> CombTable;
    // Null on the cabinet; the simulator's tables for the line evaluation
    // and the prize draw (math/MathShortcuts.h), read-only, same results.
    const MathShortcuts* Shortcuts = nullptr;
    // Diagnostics, never read by the game: the prize DrawPrize last drew
    // before payout control and the caps (the simulator reports how often
    // the control cancels a prize).
    int32_t DrawnPrize = 0;
    int32_t DrawnPrizeResult = 0;  // what DrawPrize returned for it

    // ---- reels game (vReels) -----------------------------------------------
    int32_t SpinSeed = 0;
    uint8_t LineNumberRow[9] = {4, 1, 7, 0, 8, 2, 6, 3, 5};
    int32_t CurrentLine = 0;
    bool SecondWinShown = false;
    bool LineCycling = false;
    bool QuickStop = false;
    int32_t CountStep = 0;
    int32_t DifferencePrize = 0;
    int32_t FreeGamesCounted = 0;
    int32_t ScatterReel = 0;
    uint8_t ScatterFrames[5][3] = {};
    int32_t BonusScatters = 0;
    int32_t FreeScatters = 0;
    int32_t FreeGames = 0;
    int32_t FreeGamesWin = 0;
    bool DealerReplaced = false;

    // ---- double-up (vPoker) ------------------------------------------------
    int32_t CardValue[5] = {};
    int32_t CardFlip[5] = {};
    int32_t ChosenCard = 0;

    // ---- bonus game (vBonus) -----------------------------------------------
    int32_t BonusFrame[5] = {};
    int32_t BonusPrize[5] = {};
    int32_t BonusMult[5] = {-1, -1, -1, -1, -1};
    int32_t BonusChosen = -1;

    // ---- super win (vHell) --------------------------------------------------
    int32_t SuperWin = 0;
    int32_t SuperWinDigits = 0;
};

}  // namespace korvath
