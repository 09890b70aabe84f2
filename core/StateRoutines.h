// The small routines every state uses: animation frames from the tick
// counters, the first-tick test, sound, bet normalisation, money and credits,
// the accounting start values and the per-tick counter step.
#pragma once

#include <cstdint>

#include "core/Machine.h"

namespace korvath {

uint16_t StateFrame(const Machine& m, uint16_t Count, uint16_t Period);
uint16_t AnimFrame(const Machine& m, uint16_t Count, uint16_t Period);
bool StateJustEntered(const Machine& m);
void PlaySound(Machine& m, int Index);
void StopSound(Machine& m, int Index);
void NormaliseBet(Machine& m);
int32_t CreditsToMoney(const Machine& m, int32_t Credits);
int32_t MoneyToCredits(const Machine& m, int32_t Money);
void EnterHelp(Machine& m);
void LoadCounters(Machine& m);
// The frame loop's counter step, once per tick after the state's logic.
void AdvanceTickCounters(Machine& m);

}  // namespace korvath
