// The main form: start-up, the key handler, the frame timer's tick and the
// close handler.
#include "shell/Form.h"

#include "bonus/vBonus.h"
#include "poker/vPoker.h"
#include "reels/vReels.h"
#include "core/BillAcceptor.h"
#include "core/BuildConfig.h"
#include "shell/Config.h"
#include "shell/FrameLoop.h"
#include "core/GameButton.h"
#include "core/MachineState.h"
#include "core/Wrap.h"

namespace korvath {

namespace {

constexpr int32_t kCreditLimit = 10000000;

void ReadConfiguration(Machine& m, const StartupOptions& options) {
    const IniFile ini(options.IniPath.empty() ? DefaultIniPath() : options.IniPath);
    m.TimerInterval = 27;
    m.TestMode = ini.ReadInteger("MAIN", "testmode", 0);
    m.FullScreenOption = ini.ReadBool("MAIN", "fullscreen", true);
    m.QuickReelsStart = ini.ReadBool("OPTIONS", "quickreelsstart", true);
    m.FilesPath = ini.ReadString("PATH", "files", "");
    m.WaitVBlank = true;
}

}  // namespace

void FormCreate(Machine& m, const StartupOptions& options) {
    ReadConfiguration(m, options);                      // 1
    InitButtons(m);                                     // 2
    ResetReelsGame(m);                                  // 3
    EnterHelp(m);                                       // 4
    InitReelsMath(m, options.CombPath, options.Progress);  // 5: sees the load-time generator
    if (options.Seed)                                   // 6
        m.RandSeed = *options.Seed;
    else
        Randomize(m);
    ResetCardGame(m);                                   // 7
    ResetBonusGame(m);
    m.StateTicks = 0;                                   // 8
    m.AnimTicks = 0;
    m.LineTicks = 0;
    m.DelayTicks = 0;
    m.CountTicks = 0;
    m.GameState = gsIdle;
    // 9: the wait for the vertical blank is the platform's, already on.
    m.Lines = 1;                                        // 10
    m.BetPerLine = 1;
    m.Paid = 0;
    GenerateScreen(m, 0, 0, 0);                         // 11
    m.AvailableMult = 0;                                // 12
    m.SavedBetPerLine = m.BetPerLine;
    m.SavedLines = m.Lines;
    m.PlayedLines = m.Lines;
    m.DenominationIndex = 1;
    LoadCounters(m);                                    // 13
    m.AvailablePrize = m.Win;
    if (m.Win > 0) m.GameState = gsCollect;
    m.PrevGameState = m.GameState;
    InitBillAcceptor(m);                                // 14
    m.TimerEnabled = true;                              // 15
}

FormAction FormKeyDown(Machine& m, uint16_t Key, uint8_t Shift) {
    FormAction action = FormAction::None;
    if (Key == vkEsc)
        action = FormAction::Close;
    else if ((Shift & kShiftAlt) && Key == vkEnter)
        action = FormAction::SwitchScreenMode;
    m.KeyLatch = Key;
    m.ShiftLatch = Shift;
    return action;
}

void DXTimer1Timer(Machine& m) {
    if (!m.TimerEnabled) return;
    Random(m, 1);                                       // 1
    const uint16_t k = m.KeyLatch;                      // 2
    ScanButtons(m);                                     // 3
    int32_t bill = BillValue(m);                        // 4
    if (m.TestMode == TestModeCode && k == vkF9)      // 5
        bill = 100;
    if (bill > 0) {                                     // 6
        m.Credit = WrapAdd(m.Credit, bill * 10);
        m.MoneyInserted = WrapAdd(m.MoneyInserted, bill * 10);
        PlaySound(m, sndBill);
        if ((m.GameState == gsIdle && m.FreeGames == 0) || m.GameState == gsHelp) {
            m.Lines = m.SavedLines;
            m.BetPerLine = m.SavedBetPerLine;
            NormaliseBet(m);
        }
    }
    if (m.Credit > 0 && m.Lines == 0) m.Lines = 1;      // 7
    if (m.Credit > kCreditLimit) {                      // 8
        m.MoneyDiscarded = WrapAdd(m.MoneyDiscarded, m.Credit);
        m.Credit = 0;
    }
    RunStateLogic(m);                                   // 9
    AdvanceTickCounters(m);                             // 10
    if (!m.Form1->CanDraw()) return;                    // 11
    RunStateDrawing(m);                                 // 12
    if (m.TestMode == TestModeCode) DrawTestOverlay(m); // 13
    DrawDenominations(m);                               // 14
    DrawBanner(m);                                      // 15
    m.Form1->Flip();                                    // 16
}

void FormClose(Machine& m) {
    m.TimerEnabled = false;
    DoneButtons(m);
}

}  // namespace korvath
