// The main form: start-up, the key handler, the frame timer's tick and the
// close handler. The hosts (the window and the headless runner of shell/,
// the tests, the simulator) create a Machine, give it a platform in m.Form1
// and call these.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/Machine.h"
#include "math/ReelsMath.h"

namespace korvath {

struct StartupOptions {
    std::string IniPath;                // game.ini to read; empty: the one next to the program
    std::string CombPath = "comb.tab";  // combination table file
    std::optional<uint32_t> Seed;       // Randomize sets RandSeed := Seed instead of the clock
    BuildProgressFn Progress;           // progress of a combination table build
};

// The form's create handler: the start-up in its fixed order. Throws IoError (comb.tab) or BuildCancelled;
// the steps after the failing one do not run and the timer stays disabled.
void FormCreate(Machine& m, const StartupOptions& options);

// What the host must do after a key-down has been latched.
enum class FormAction { None, Close, SwitchScreenMode };
FormAction FormKeyDown(Machine& m, uint16_t Key, uint8_t Shift);

// The frame timer's tick (the cabinet calls its frame timer DXTimer1): the
// tick's logic, then its drawing.
void DXTimer1Timer(Machine& m);

// The two steps of a tick, for a host that does something between them.
// TickLogic: the generator, the buttons, a bill, the state's logic and the
// clocks; false when the frame timer is off (nothing was done, nothing is to
// be drawn). TickDrawing: the frame, drawn and flipped when the surface can
// be drawn.
bool TickLogic(Machine& m);
void TickDrawing(Machine& m);
// TickDrawing without the flip, for a host that draws over the frame: false
// when the surface cannot be drawn (nothing was drawn, nothing to flip).
bool TickFrame(Machine& m);

// The close handler: stops the frame timer.
void FormClose(Machine& m);

}  // namespace korvath
