// The cabinet's buttons: the key latched since the last tick becomes this
// tick's button flags.
#include "shell/GameButton.h"

namespace korvath {

namespace {

constexpr uint8_t kAltBit = 0x02;

}  // namespace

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
        case 67: m.BtnBill = true; break;     // C
        case 49: m.BtnLines1 = true; break;   // 1
        case 51: m.BtnLines3 = true; break;   // 3
        case 53: m.BtnLines5 = true; break;   // 5
        case 55: m.BtnLines7 = true; break;   // 7
        case 57: m.BtnLines9 = true; break;   // 9
        case 48: m.BtnBet = true; break;      // 0
        case 13: m.BtnStart = true; break;    // Enter
        case 72: m.BtnHelp = true; break;     // H
        case 80: m.BtnPayout = true; break;   // P
        default: break;
    }
    if (m.ShiftLatch & kAltBit) m.BtnService = true;
    m.KeyLatch = 0;
    m.ShiftLatch = static_cast<uint8_t>(m.ShiftLatch & ~kAltBit);
}

}  // namespace korvath
