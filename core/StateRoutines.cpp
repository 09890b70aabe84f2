// The routines every state uses, the bet normalisation, money and credits,
// the accounting start values and the per-tick counter step.
#include "core/StateRoutines.h"

#include "core/Wrap.h"

namespace korvath {

namespace {

int32_t Denomination(const Machine& m) { return m.Denominations[m.DenominationIndex]; }

}  // namespace

uint16_t StateFrame(const Machine& m, uint16_t Count, uint16_t Period) {
    return static_cast<uint16_t>((m.StateTicks / Period) % Count);
}

uint16_t AnimFrame(const Machine& m, uint16_t Count, uint16_t Period) {
    return static_cast<uint16_t>((m.AnimTicks / Period) % Count);
}

bool StateJustEntered(const Machine& m) { return m.StateTicks == 0; }

void PlaySound(Machine& m, int Index) { m.Form1->Play(Index); }

void StopSound(Machine& m, int Index) { m.Form1->Stop(Index); }

void NormaliseBet(Machine& m) {
    const int32_t c = WrapDiv(m.Credit, Denomination(m));
    if (c <= 0) {
        m.MoneyDiscarded = WrapAdd(m.MoneyDiscarded, m.Credit);
        m.Credit = 0;
        m.Lines = 0;
        m.BetPerLine = 1;
        return;
    }
    // Products in 64 bits: Lines and BetPerLine stay small, but nothing here
    // may overflow whatever the bet holds.
    auto tooMuch = [&] { return int64_t{c} < int64_t{m.BetPerLine} * m.Lines; };
    while (tooMuch()) {
        m.BetPerLine = WrapSub(m.BetPerLine, 1);
        if (m.BetPerLine == 0) {
            m.BetPerLine = 1;
            while (tooMuch()) m.Lines = WrapSub(m.Lines, 2);
        }
    }
}

int32_t CreditsToMoney(const Machine& m, int32_t Credits) { return WrapMul(Credits, Denomination(m)); }

int32_t MoneyToCredits(const Machine& m, int32_t Money) { return WrapDiv(Money, Denomination(m)); }

void EnterHelp(Machine& m) { m.HelpPage = 1; }

void LoadCounters(Machine& m) {
    m.TotalIn = kStartTotalIn;
    m.TotalOut = kStartTotalOut;
    m.Credit = 0;
    m.Win = kStartWin;
    m.Store = kStartStore;
    m.MoneyInserted = 0;
    m.MoneyPaidOut = 0;
    m.MoneyDiscarded = 0;
}

void AdvanceTickCounters(Machine& m) {
    if (m.StateTicks < 32767) ++m.StateTicks;
    ++m.AnimTicks;
    ++m.LineTicks;
    ++m.DelayTicks;
    ++m.CountTicks;
    if (m.PrevGameState != m.GameState) m.StateTicks = 0;
    m.PrevGameState = m.GameState;
}

}  // namespace korvath
