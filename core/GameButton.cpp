// The cabinet's buttons: the key latched since the last tick becomes this
// tick's button flags.
#include "core/GameButton.h"

namespace korvath {

void InitButtons(Machine& m) { ClearButtons(m); }

void DoneButtons(Machine&) {}

void ClearButtons(Machine& m) {
    m.BtnStart = false;
    m.BtnLines1 = false;
    m.BtnLines3 = false;
    m.BtnLines5 = false;
    m.BtnLines7 = false;
    m.BtnLines9 = false;
    m.BtnBet = false;
    m.BtnHelp = false;
    m.BtnPayout = false;
    m.BtnService = false;
    m.BtnBill = false;
}

void ScanButtons(Machine& m) {
    ClearButtons(m);
    switch (m.KeyLatch) {
        case vkC: m.BtnBill = true; break;
        case vk1: m.BtnLines1 = true; break;
        case vk3: m.BtnLines3 = true; break;
        case vk5: m.BtnLines5 = true; break;
        case vk7: m.BtnLines7 = true; break;
        case vk9: m.BtnLines9 = true; break;
        case vk0: m.BtnBet = true; break;
        case vkEnter: m.BtnStart = true; break;
        case vkH: m.BtnHelp = true; break;
        case vkP: m.BtnPayout = true; break;
        default: break;
    }
    if (m.ShiftLatch & kShiftAlt) m.BtnService = true;
    m.KeyLatch = 0;
    m.ShiftLatch = static_cast<uint8_t>(m.ShiftLatch & ~kShiftAlt);
}

}  // namespace korvath
