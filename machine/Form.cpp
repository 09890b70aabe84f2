// The main form: start-up, the key handler, the frame timer's tick and the
// close handler.
#include "machine/Form.h"

#include "bonus/vBonus.h"
#include "core/BillAcceptor.h"
#include "core/BuildConfig.h"
#include "core/GameButton.h"
#include "core/Ids.h"
#include "core/StateRoutines.h"
#include "core/Wrap.h"
#include "machine/Dispatch.h"
#include "machine/Overlay.h"
#include "poker/vPoker.h"
#include "reels/vReels.h"
#include "state/Config.h"

namespace korvath {

namespace {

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
    // Settings first: everything after may depend on them.
    ReadConfiguration(m, options);
    // Each unit's start-up, in the cabinet's order.
    InitButtons(m);
    ResetReelsGame(m);
    EnterHelp(m);
    InitReelsMath(m, options.CombPath, options.Progress);  // sees the load-time generator
    // The generator: the clock, or the seed a test or the headless runner asks for.
    if (options.Seed)
        m.RandSeed = *options.Seed;
    else
        Randomize(m);
    ResetCardGame(m);
    ResetBonusGame(m);
    // The clocks and the first state.
    m.StateTicks = 0;
    m.AnimTicks = 0;
    m.LineTicks = 0;
    m.DelayTicks = 0;
    m.CountTicks = 0;
    m.GameState = gsIdle;
    // The wait for the vertical blank is the platform's, already on.
    // The bet, the first screen and the meters' start values.
    m.Lines = 1;
    m.BetPerLine = 1;
    m.Paid = 0;
    GenerateScreen(m, 0, 0, 0);
    m.AvailableMult = 0;
    m.SavedBetPerLine = m.BetPerLine;
    m.SavedLines = m.Lines;
    m.PlayedLines = m.Lines;
    m.DenominationIndex = 1;
    LoadCounters(m);
    // The start win is collected first.
    m.AvailablePrize = m.Win;
    if (m.Win > 0) m.GameState = gsCollect;
    m.PrevGameState = m.GameState;
    InitBillAcceptor(m);
    // Only a complete start-up starts the frame timer.
    m.TimerEnabled = true;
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

bool TickLogic(Machine& m) {
    if (!m.TimerEnabled) return false;
    // The generator moves once on every tick, whatever happens in it.
    Random(m, 1);
    // The latched key becomes this tick's buttons.
    const uint16_t k = m.KeyLatch;
    ScanButtons(m);
    // A bill: C always, F9 (100) in test mode.
    int32_t bill = BillValue(m);
    if (m.TestMode == TestModeCode && k == vkF9)
        bill = kTestBill;
    if (bill > 0) {
        m.Credit = WrapAdd(m.Credit, bill * kMoneyPerBillUnit);
        m.MoneyInserted = WrapAdd(m.MoneyInserted, bill * kMoneyPerBillUnit);
        PlaySound(m, sndBill);
        if ((m.GameState == gsIdle && m.FreeGames == 0) || m.GameState == gsHelp) {
            m.Lines = m.SavedLines;
            m.BetPerLine = m.SavedBetPerLine;
            NormaliseBet(m);
        }
    }
    // A credit always plays at least one line.
    if (m.Credit > 0 && m.Lines == 0) m.Lines = 1;
    // A credit over the limit is cleared.
    if (m.Credit > kCreditLimit) {
        m.MoneyDiscarded = WrapAdd(m.MoneyDiscarded, m.Credit);
        m.Credit = 0;
    }
    // The state's logic, then the clocks.
    RunStateLogic(m);
    AdvanceTickCounters(m);
    return true;
}

bool TickFrame(Machine& m) {
    // Back to front, when the surface can be drawn: the state's screen, the
    // test overlay, the credit values, the banner.
    if (!m.Form1->CanDraw()) return false;
    RunStateDrawing(m);
    if (m.TestMode == TestModeCode) DrawTestOverlay(m);
    DrawDenominations(m);
    DrawBanner(m);
    return true;
}

void TickDrawing(Machine& m) {
    if (TickFrame(m)) m.Form1->Flip();
}

void DXTimer1Timer(Machine& m) {
    if (TickLogic(m)) TickDrawing(m);
}

void FormClose(Machine& m) {
    m.TimerEnabled = false;
    DoneButtons(m);
}

}  // namespace korvath
