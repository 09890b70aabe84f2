// The super win: state 30 waits for Start, state 31 plays the reveal and
// shows one more digit; once every digit is out, one more press hands the
// amount to the collect state.
#include "core/StateRoutines.h"
#include "features/SuperWinDigits.h"
#include "features/vHell.h"

namespace korvath {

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

std::string CheckSuperWin(const Machine& m) {
    // The super win shows its digits one by one, at most all of them; the
    // next one ends the feature.
    if ((m.GameState == gsSuperWin || m.GameState == gsSuperWinDigit) &&
        m.SuperWinDigits > static_cast<int32_t>(SuperWinText(m.SuperWin).size()))
        return "SuperWinDigits is " + std::to_string(m.SuperWinDigits) + " while the super win of " +
               std::to_string(m.SuperWin) + " shows its digits, more than it has, which the game never does";
    return {};
}

}  // namespace korvath
