#include "tools/sim/FastForward.h"

#include <algorithm>
#include <array>

#include "core/GameButton.h"
#include "core/Ids.h"
#include "core/Wrap.h"
#include "reels/ReelsInternal.h"
#include "reels/vReels.h"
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

// The generator after steps < 256 steps.
uint32_t ShortJump(uint32_t seed, uint32_t steps) { return kShortJumps[steps].A * seed + kShortJumps[steps].C; }

// The frame loop clears a credit above kCreditLimit; such a tick is never quiet.

// Far more ticks than any state waits for on its own.
constexpr uint32_t kUnbounded = 1u << 30;

// n % d for the clocks' periods, which are at most 32 (a count's: 3 x its
// step's characters - 1), by a multiply in place of a division: with
// M = 2^64 / d rounded up, the low 64 bits of M n times d, high 64 bits, are
// n % d for every 32-bit n.
constexpr uint32_t kSmallPeriods = 32;
constexpr std::array<uint64_t, kSmallPeriods + 1> kModInverse = [] {
    std::array<uint64_t, kSmallPeriods + 1> t{};
    for (uint32_t d = 1; d <= kSmallPeriods; ++d) t[d] = UINT64_MAX / d + 1;
    return t;
}();

// Ticks until `clock`, advancing once a tick and wrapping at 2^16, is a
// multiple of `period` (0: now).
uint32_t UntilMultiple(uint16_t clock, uint32_t period) {
    const uint32_t late = PeriodRemainder(clock, period);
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


// The clocks after `ticks` ticks (the generator moves apart: nothing in
// between reads it).
void AdvanceClocks(Machine& m, uint32_t ticks) {
    if (m.StateTicks < 32767) m.StateTicks = static_cast<uint16_t>(std::min<uint32_t>(m.StateTicks + ticks, 32767));
    m.AnimTicks = static_cast<uint16_t>(m.AnimTicks + ticks);
    m.LineTicks = static_cast<uint16_t>(m.LineTicks + ticks);
    m.DelayTicks = static_cast<uint16_t>(m.DelayTicks + ticks);
    m.CountTicks = static_cast<uint16_t>(m.CountTicks + ticks);
}

// What the frame loop does before the state's logic must be nothing: no
// key or Alt waiting, no bill, no credit to correct, no state just left.
[[gnu::always_inline]] inline bool FrameLoopIdle(const Machine& m) {
    if (!m.TimerEnabled || m.KeyLatch != 0 || (m.ShiftLatch & kShiftAlt) != 0) return false;
    if (m.PrevGameState != m.GameState) return false;
    return !((m.Credit > 0 && m.Lines == 0) || m.Credit > kCreditLimit);
}

// The win line on show moves on this tick (the state's logic calls the
// game's CycleWinLine first, which reads only the screen and the lines).
void LineCycleTick(Machine& m) {
    if (m.LineTicks % 32 == 0) CycleWinLine(m);
}

// One step of a running count onto DifferencePrize (the collect): what
// CollectTick does on a count tick that does not end it.
void CollectCountStep(Machine& m) {
    m.DifferencePrize = WrapSub(m.DifferencePrize, m.CountStep);
    if (m.FreeGames > 0) m.FreeGamesWin = WrapAdd(m.FreeGamesWin, m.CountStep);
    reels::GrowCountStep(m, m.DifferencePrize);
}

// Card flips: a card turning up stops at 7, turning down at 0.
void FlipUp(int32_t& flip) {
    if (flip < 7) ++flip;
}

// The double-up's outcome states after their own tick 5: the three other
// cards turn up on ticks 21..29, all cards down after `down` (0: never),
// the state ends at `end`.
bool CardOutcomeTick(Machine& m, uint16_t t, uint16_t down, uint16_t end) {
    if (t == 5 || t >= end) return false;  // the deal of the other cards, the end
    if (t > 20 && t < 30)
        for (int i = 1; i <= 4; ++i) FlipUp(m.CardFlip[i]);
    if (down != 0 && t > down)
        for (int i = 0; i <= 4; ++i)
            if (m.CardFlip[i] > 0) --m.CardFlip[i];
    return true;
}

// The bonus objects' frames step on even ticks towards the next landmark.
bool KindAtRest(int32_t frame) { return frame == bonus::kEmptyRest || KindRest(frame); }

bool InTable(const int32_t (&table)[5], int32_t frame) {
    for (const int32_t f : table)
        if (f == frame) return true;
    return false;
}

// The barrel picked in the bonus game opens on even ticks up to its open
// frame, where the object is drawn; the object moves to its rest frame,
// and after tick 20 its prize is drawn (an empty barrel ends after 100).
// The frame after tick t, or -1 when the frame loop must play the tick.
int32_t OpenFrameAfter(int32_t frame, uint32_t t) {
    if (t % 2 == 0) {
        if (frame == bonus::kBarrelOpen) return -1;
        if (frame < bonus::kBarrelOpen || !KindAtRest(frame)) ++frame;
    }
    if (frame == bonus::kEmptyRest ? t > 100 : t > 20) return -1;
    return frame;
}

// The barrel's ticks from now, at most `most`, up to one the frame loop
// must play or one past its rest frame (the quiet stretch goes on from
// there in one jump).
uint32_t OpenRun(Machine& m, uint32_t most) {
    int32_t& frame = m.BonusFrame[m.BonusChosen];
    uint32_t ticks = 0;
    while (ticks < most) {
        const int32_t next = OpenFrameAfter(frame, m.StateTicks + ticks);
        if (next < 0 || (ticks > 0 && next == frame && KindAtRest(frame))) break;
        frame = next;
        ++ticks;
    }
    AdvanceClocks(m, ticks);
    return ticks;
}

// The states whose ticks KnownTick or a run of its own plays.
bool HasClosedForm(uint8_t state) {
    switch (state) {
        case gsFreeGamesEnd:
        case gsWinWait:
        case gsBonusScatter:
        case gsCardDeal:
        case gsCardReveal:
        case gsCardWin:
        case gsCardLose:
        case gsCardDraw:
        case gsBonusIntro:
        case gsBonusOpen:
        case gsBonusMultOpen:
        case gsBonusMultWin:
        case gsBonusMultLose: return true;
        default: return false;
    }
}

// Plays the coming tick, no key pressed, when its effect is known in closed
// form and it neither leaves the state, draws from the generator beyond its
// step nor moves money: the state's own change, then the clocks. False,
// with the machine untouched, when the frame loop must play it.
bool KnownTick(Machine& m) {
    const uint16_t t = m.StateTicks;
    switch (m.GameState) {
        case gsFreeGamesEnd: {
            // The series' win counted up on FreeGamesCounted after tick 40.
            if (t == 0) return false;
            const bool count = t > 40 && reels::IsCountTick(m);
            if (count && m.FreeGamesCounted >= m.Win) return false;  // back to the win display
            LineCycleTick(m);
            if (count) {
                m.FreeGamesCounted = std::min(WrapAdd(m.FreeGamesCounted, m.CountStep), m.Win);
                reels::GrowCountStep(m, m.FreeGamesCounted);
            }
            break;
        }
        case gsWinWait:
            // Free games wait for tick 21 with the win lines cycling.
            if (t == 0 || m.DifferencePrize != 0 || t > 100 || (m.FreeGames > 0 && t > 20)) return false;
            LineCycleTick(m);
            break;
        case gsBonusScatter: {
            // Each bonus symbol lights up in 10 frames, one every third tick,
            // reel after reel; 11 ticks after the last the intro begins.
            if (t == 0 || (m.ScatterReel == 255 && m.DelayTicks > 10)) return false;
            LineCycleTick(m);
            if (m.AnimTicks % 3 == 0 && m.ScatterReel != 255) {
                uint8_t& frame = m.ScatterFrames[m.ScatterReel][ScatterRow(m, m.ScatterReel)];
                if (frame < 9) {
                    ++frame;
                } else {
                    m.ScatterReel = NextScatterReel(m, m.ScatterReel + 1);
                    if (m.ScatterReel == 255) m.DelayTicks = 0;
                }
            }
            break;
        }
        case gsCardDeal:
            // The dealer's card turns up on ticks 11..17; the choice at 21.
            if (t == 0 || t > 20) return false;
            if (t > 10) FlipUp(m.CardFlip[0]);
            break;
        case gsCardReveal:
            // The picked card turns up; its rank is compared on tick 9.
            if (t >= 9) return false;
            if (t > 0) FlipUp(m.CardFlip[m.ChosenCard]);
            break;
        case gsCardWin:
            if (!CardOutcomeTick(m, t, 40, 50)) return false;
            break;
        case gsCardLose:
            if (!CardOutcomeTick(m, t, 0, 100)) return false;
            break;
        case gsCardDraw:
            if (!CardOutcomeTick(m, t, 50, 60)) return false;
            break;
        case gsBonusMultOpen:
            if (t % 2 == 0) {
                if (InTable(bonus::kKindOpened, m.BonusFrame[m.BonusChosen])) return false;
                ++m.BonusFrame[m.BonusChosen];
            }
            break;
        case gsBonusMultWin:
            if (t % 2 == 0) {
                if (InTable(bonus::kKindWonLast, m.BonusFrame[m.BonusChosen])) return false;
                ++m.BonusFrame[m.BonusChosen];
            }
            break;
        case gsBonusMultLose:
            if (t == 0) return false;  // the object turns to its lost frames
            if (t % 2 == 0) {
                if (InTable(bonus::kKindLostLast, m.BonusFrame[m.BonusChosen])) return false;
                ++m.BonusFrame[m.BonusChosen];
            }
            break;
        default:
            return false;
    }
    AdvanceClocks(m, 1);
    return true;
}

// The bonus symbol lighting up: from here up to (not including) the tick
// on which it is lit in full and the next one starts, or the win line's
// next change, its frame only steps on every third tick (AnimTicks a
// multiple of 3). Those frames at once, the ticks between, at most `most`;
// 0 when the coming tick is one of those KnownTick plays.
uint32_t ScatterRun(Machine& m, uint32_t most) {
    if (m.StateTicks == 0 || m.ScatterReel == 255) return 0;
    uint8_t& frame = m.ScatterFrames[m.ScatterReel][ScatterRow(m, m.ScatterReel)];
    if (frame >= 9) return 0;
    const uint32_t toFrame = UntilMultiple(m.AnimTicks, 3);  // the first frame tick; then every third
    // Before the frame tick that finds the frame at 9, before the wrap of
    // AnimTicks (past it the multiples of 3 fall otherwise) and the line's.
    const uint32_t ticks = std::min({toFrame + 3 * (9u - frame), most, UntilLineCycle(m), 65536u - m.AnimTicks});
    if (ticks == 0) return 0;
    if (ticks > toFrame) frame = static_cast<uint8_t>(frame + (ticks - toFrame - 1) / 3 + 1);
    AdvanceClocks(m, ticks);
    return ticks;
}

// The bonus game's intro on its ticks 1..100: barrel i rolls in with
// frames 5..8 on ticks 65 + 8i .. 68 + 8i and keeps its frame after. A
// barrel's frame on a tick depends on the tick alone and never goes back,
// so a run of ticks leaves the frames of its last tick. The ticks up to
// 100, at most `most`; 0 outside them.
uint32_t IntroRun(Machine& m, uint32_t most) {
    const uint16_t t = m.StateTicks;
    if (t == 0 || t > 100) return 0;
    const uint32_t ticks = std::min<uint32_t>(most, 101u - t);
    const int last = t + static_cast<int>(ticks) - 1;
    for (int i = 0; i < 5; ++i) {
        const int a = std::clamp(last - 8 * i - 64, 0, 4);
        if (a > 0) m.BonusFrame[i] = a + 4;
    }
    AdvanceClocks(m, ticks);
    return ticks;
}

// The collect's tick 0: the win goes onto the credit meter.
void CollectStart(Machine& m) {
    LineCycleTick(m);
    reels::PayCollect(m);
    AdvanceClocks(m, 1);
}

// The collect: its tick 0 moves the money (no event the observer books
// comes of it: the state stays); after it the count moves the win onto the
// meter step by step on its count ticks, the win line moves on its own;
// both are applied where they fall. Stops before the count tick that finds
// nothing left (the frame loop ends the collect there), and after tick 0
// when the credit it made asks the frame loop to act (a credit over the
// limit is cleared).
uint32_t CollectCount(Machine& m, uint32_t most) {
    uint32_t done = 0;
    if (m.StateTicks == 0) {
        CollectStart(m);
        done = 1;
        if (!FrameLoopIdle(m)) return done;
    }
    while (done < most) {
        uint32_t toCount = UntilCount(m), toLine = UntilLineCycle(m);
        if (const uint32_t quiet = std::min({toCount, toLine, most - done})) {
            AdvanceClocks(m, quiet);
            done += quiet;
            if (done == most) break;
            toCount -= std::min(toCount, quiet);
            toLine -= std::min(toLine, quiet);
        }
        if (toCount == 0 && m.DifferencePrize <= 0) break;  // the count is over: the frame loop ends it
        if (toLine == 0) CycleWinLine(m);
        if (toCount == 0) CollectCountStep(m);
        AdvanceClocks(m, 1);
        ++done;
    }
    return done;
}

}  // namespace

uint32_t PeriodRemainder(uint32_t n, uint32_t d) {
    if (d > kSmallPeriods) return n % d;
    return static_cast<uint32_t>(static_cast<unsigned __int128>(kModInverse[d] * n) * d >> 64);
}

uint32_t JumpSeed(uint32_t seed, uint64_t steps) {
    if (steps < kShortJumps.size()) return ShortJump(seed, static_cast<uint32_t>(steps));
    for (size_t i = 0; steps != 0; ++i, steps >>= 1)
        if (steps & 1) seed = kPowerJumps[i].A * seed + kPowerJumps[i].C;
    return seed;
}

uint32_t QuietTicks(const Machine& m) {
    if (!FrameLoopIdle(m)) return 0;
    return std::min(StateQuiet(m), 30000u);
}

void SkipTicks(Machine& m, uint32_t ticks) {
    if (ticks == 0) return;
    ScanButtons(m);  // no key: every button released
    m.RandSeed = JumpSeed(m.RandSeed, ticks);
    AdvanceClocks(m, ticks);
}

uint32_t FastForward(Machine& m, uint32_t most) {
    if (most == 0 || !FrameLoopIdle(m)) return 0;
    // Nothing played here presses, leaves the state or moves money, so
    // what the frame loop checks first stays as it is throughout; the
    // state's logic reads neither the buttons (released on every tick
    // played) nor the generator (one step a tick), so both are set at the
    // end.
    uint32_t done = 0;
    if (m.GameState == gsCollect) {
        done = CollectCount(m, most);
    } else if (!HasClosedForm(m.GameState)) {
        done = std::min(StateQuiet(m), std::min(most, 30000u));  // no tick of its own to play
        AdvanceClocks(m, done);
    } else {
        while (done < most) {
            if (const uint32_t quiet = std::min(StateQuiet(m), std::min(most - done, 30000u))) {
                AdvanceClocks(m, quiet);
                done += quiet;
                if (done == most) break;
            }
            if (m.GameState == gsBonusScatter) {
                if (const uint32_t run = ScatterRun(m, most - done)) {
                    done += run;
                    continue;
                }
            } else if (m.GameState == gsBonusIntro || m.GameState == gsBonusOpen) {
                const uint32_t run = m.GameState == gsBonusIntro ? IntroRun(m, most - done) : OpenRun(m, most - done);
                if (run == 0) break;  // the frame loop plays the next tick
                done += run;
                continue;
            }
            // The tick after a quiet stretch acts (or is quiet again past a
            // stretch cut short, which KnownTick plays as well).
            if (!KnownTick(m)) break;
            ++done;
        }
    }
    if (done > 0) {
        ClearButtons(m);  // what ScanButtons does with no key or Alt latched
        m.RandSeed = done < kShortJumps.size() ? ShortJump(m.RandSeed, done) : JumpSeed(m.RandSeed, done);
    }
    return done;
}

}  // namespace korvath::sim
