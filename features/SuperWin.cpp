// The super win: state 30 waits for Start, state 31 plays the reveal and
// shows one more digit; once every digit is out, one more press hands the
// amount to the collect state.
#include "features/SuperWinDigits.h"
#include "features/vHell.h"
#include "core/MachineState.h"

namespace korvath {

namespace {
}  // namespace

void SuperWinTick(Machine& m) {
    if (StateJustEntered(m)) PlaySound(m, sndCrazyFon);
    // Start is ignored while the screen still flashes.
    if (m.BtnStart && m.StateTicks > 10) m.GameState = gsSuperWinDigit;
}

void SuperWinDigitTick(Machine& m) {
    if (StateJustEntered(m)) PlaySound(m, sndCrazyStart);
    if (m.StateTicks > 16) {
        ++m.SuperWinDigits;
        if (m.SuperWinDigits > static_cast<int32_t>(SuperWinText(m.SuperWin).size())) {
            m.GameState = gsCollect;
            m.Win = m.SuperWin;
            StopSound(m, sndCrazyFon);
        } else {
            m.GameState = gsSuperWin;
        }
    }
}

}  // namespace korvath
