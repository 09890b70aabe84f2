// The cabinet's buttons: the key latched by the form becomes this tick's
// button flags.
#pragma once

#include "core/Machine.h"

namespace korvath {

void InitButtons(Machine& m);
void DoneButtons(Machine& m);
void ClearButtons(Machine& m);
void ScanButtons(Machine& m);

}  // namespace korvath
