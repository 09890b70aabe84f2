#include "tools/sim/FastForward.h"

#include <algorithm>
#include <array>

#include "core/GameButton.h"
#include "core/Ids.h"
#include "reels/ReelsInternal.h"
#include "screen/BonusFrames.h"

namespace korvath::sim {

namespace {

constexpr uint32_t kLcgMul = 134775813u;
constexpr uint32_t kLcgAdd = 1u;

// x -> A x + C for one jump.
struct Affine {
    uint32_t A = 1, C = 0;
};

// first, then second.
constexpr Affine Then(Affine first, Affine second) {
    return {second.A * first.A, second.A * first.C + second.C};
}

// Jumps of 2^i steps.
constexpr std::array<Affine, 64> kPowerJumps = [] {
    std::array<Affine, 64> t{};
    t[0] = {kLcgMul, kLcgAdd};
    for (size_t i = 1; i < t.size(); ++i) t[i] = Then(t[i - 1], t[i - 1]);
    return t;
}();

// Jumps of 0 .. 255 steps, the lengths the game's quiet stretches have.
constexpr std::array<Affine, 256> kShortJumps = [] {
    std::array<Affine, 256> t{};
    for (size_t k = 1; k < t.size(); ++k) t[k] = Then(t[k - 1], kPowerJumps[0]);
    return t;
}();

// The frame loop clears a credit above kCreditLimit; such a tick is never quiet.

// Far more ticks than any state waits for on its own.
constexpr uint32_t kUnbounded = 1u << 30;

// Ticks until `clock`, advancing once a tick and wrapping at 2^16, is a
// multiple of `period` (0: now).
uint32_t UntilMultiple(uint16_t clock, uint32_t period) {
    const uint32_t late = clock % period;
    const uint32_t ahead = late ? period - late : 0;
    return std::min(ahead, 65536u - clock);
}

// The win line on show changes on the ticks where LineTicks is a multiple
// of 32.
uint32_t UntilLineCycle(const Machine& m) { return UntilMultiple(m.LineTicks, 32); }

// A running count advances where CountTicks is a multiple of its period.
uint32_t UntilCount(const Machine& m) { return UntilMultiple(m.CountTicks, reels::CountPeriod(m.CountStep)); }

// Ticks from t until `at`, 0 once there or past it.
uint32_t Until(uint16_t t, uint32_t at) { return t < at ? at - t : 0; }

bool AnyCardUp(const Machine& m) {
    for (const int32_t f : m.CardFlip)
        if (f > 0) return true;
    return false;
}

bool AllMults(const Machine& m) {
    for (const int32_t x : m.BonusMult)
        if (x == -1) return false;
    return true;
}

bool KindRest(int32_t frame) {
    for (const int32_t f : bonus::kKindRest)
        if (f == frame) return true;
    return false;
}

// The cards of the double-up: the outcome's own tick 5, the three other
// cards turning up on ticks 20 .. 29, then all turning down after `down`
// while any is up, and the end at `end`.
uint32_t CardOutcomeQuiet(const Machine& m, uint16_t t, uint32_t down, uint32_t end) {
    if (t < 5) return 5 - t;
    if (t == 5) return 0;
    if (t < 20) return 20 - t;
    if (t < 30) return 0;
    if (down == 0 || t < down) return Until(t, down ? down : end);
    if (t == down || AnyCardUp(m)) return 0;
    return Until(t, end);
}

// The state's logic alone, buttons released. A tick that only starts a
// sound counts as quiet: the simulator's platform plays none, and nothing
// of the machine changes with it.
uint32_t StateQuiet(const Machine& m) {
    const uint16_t t = m.StateTicks;
    switch (m.GameState) {
        case gsSpin: {
            // The screen is made on tick 5 (quick start) and 29; the spin ends
            // on the first tick past its length.
            const bool quick = m.QuickReelsStart;
            uint32_t next = 74;
            if (quick) next = std::min(next, 53u);
            if (m.QuickStop) next = std::min(next, quick ? 21u : 49u);
            if (t >= next) return 0;
            if (quick && t <= 5) next = 5;
            else if (t <= 29) next = std::min(next, 29u);
            return next - t;
        }
        case gsWinShow:
            return Until(t, 20);
        case gsWinWait:
            if (t == 0 || m.DifferencePrize != 0) return 0;
            return std::min(UntilLineCycle(m), Until(t, m.FreeGames > 0 ? 21 : 101));
        case gsCollect:
            if (t == 0) return 0;
            return std::min(UntilLineCycle(m), UntilCount(m));
        case gsBonusScatter: {
            if (t == 0) return 0;
            const uint32_t own = m.ScatterReel != 255 ? UntilMultiple(m.AnimTicks, 3)
                                                     : (m.DelayTicks > 10 ? 0 : 11u - m.DelayTicks);
            return std::min(UntilLineCycle(m), own);
        }
        case gsFreeScatter:
            if (t == 20) return 0;
            return Until(t, t < 20 ? 20 : 61);
        case gsFreeGamesEnd:
            if (t == 0) return 0;
            return std::min(UntilLineCycle(m), t <= 40 ? 41u - t : UntilCount(m));
        case gsCardDeal:
            if (t == 0) return 0;
            if (t <= 10) return 11 - t;
            return m.CardFlip[0] < 7 ? 0 : Until(t, 21);
        case gsCardReveal:
            if (t == 0 || m.CardFlip[m.ChosenCard] < 7) return 0;
            return Until(t, 9);
        case gsCardWin:
            return CardOutcomeQuiet(m, t, 40, 50);
        case gsCardLose:
            return CardOutcomeQuiet(m, t, 0, 100);
        case gsCardDraw:
            return CardOutcomeQuiet(m, t, 50, 60);
        case gsBonusIntro:
            // Barrel i rolls in on ticks 65 + 8i .. 68 + 8i and then keeps its
            // frame (set again to the same value) until the intro ends past 100.
            if (t == 0) return 0;
            if (t < 65) return 65 - t;
            if (t > 100 || (t - 65) % 8 < 4) return 0;
            return 8 - (t - 65) % 8;
        case gsBonusPick:
            return t == 0 ? 0 : kUnbounded;  // waits for a pick
        case gsBonusOpen: {
            const int32_t frame = m.BonusFrame[m.BonusChosen];
            if (t == 0) return 0;
            if (frame == bonus::kEmptyRest) return t == 30 ? 0 : Until(t, t < 30 ? 30 : 101);
            if (KindRest(frame)) return Until(t, 21);
            return t % 2 == 1 && t <= 20 ? 1 : 0;  // the frame moves on even ticks
        }
        case gsBonusMultPick:
            if (t == 0) return 0;
            return AllMults(m) ? Until(t, 81) : kUnbounded;
        case gsBonusMultOpen:
        case gsBonusMultWin:
        case gsBonusMultLose:
            return t % 2 == 1 ? 1 : 0;  // the frame moves on even ticks
        case gsSuperWin:
            return kUnbounded;  // waits for Start
        case gsSuperWinDigit:
            return Until(t, 17);
        default:
            return 0;
    }
}

}  // namespace

uint32_t JumpSeed(uint32_t seed, uint64_t steps) {
    if (steps < kShortJumps.size()) return kShortJumps[steps].A * seed + kShortJumps[steps].C;
    for (size_t i = 0; steps != 0; ++i, steps >>= 1)
        if (steps & 1) seed = kPowerJumps[i].A * seed + kPowerJumps[i].C;
    return seed;
}

uint32_t QuietTicks(const Machine& m) {
    // What the frame loop does before the state's logic must be nothing
    // either: no key or Alt waiting, no bill, no credit to correct.
    if (!m.TimerEnabled || m.KeyLatch != 0 || (m.ShiftLatch & kShiftAlt) != 0) return 0;
    if (m.PrevGameState != m.GameState) return 0;
    if ((m.Credit > 0 && m.Lines == 0) || m.Credit > kCreditLimit) return 0;
    return std::min(StateQuiet(m), 30000u);
}

void SkipTicks(Machine& m, uint32_t ticks) {
    if (ticks == 0) return;
    m.RandSeed = JumpSeed(m.RandSeed, ticks);
    ScanButtons(m);  // no key: every button released
    if (m.StateTicks < 32767) m.StateTicks = static_cast<uint16_t>(std::min<uint32_t>(m.StateTicks + ticks, 32767));
    m.AnimTicks = static_cast<uint16_t>(m.AnimTicks + ticks);
    m.LineTicks = static_cast<uint16_t>(m.LineTicks + ticks);
    m.DelayTicks = static_cast<uint16_t>(m.DelayTicks + ticks);
    m.CountTicks = static_cast<uint16_t>(m.CountTicks + ticks);
}

}  // namespace korvath::sim
