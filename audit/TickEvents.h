// What one tick did, read once from the machine before the tick and after
// it: the list the auditor, the game recall, the simulator and the floor
// link all read, so that none of them works it out from the state codes
// again.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/Ids.h"
#include "core/Machine.h"

namespace korvath {

// What the reading needs of the machine before a tick.
struct TickBefore {
    uint8_t GameState = 0;
    int32_t TotalIn = 0;
    int32_t TotalOut = 0;
    int32_t MoneyInserted = 0;
    int32_t MoneyPaidOut = 0;
    int32_t MoneyDiscarded = 0;
    int32_t FreeGames = 0;
    int32_t Win = 0;

    static TickBefore Of(const Machine& m) {
        return {m.GameState, m.TotalIn, m.TotalOut, m.MoneyInserted, m.MoneyPaidOut, m.MoneyDiscarded, m.FreeGames,
                m.Win};
    }
};

enum class TickEventKind : uint8_t {
    StateEntered,          // Index: the state entered; From: the state left
    BillCredited,          // Amount: the money of the bill
    PayoutPaid,            // Amount: the money the attendant paid out
    MoneyDiscarded,        // Amount: the money cleared from the credit
    PaidSpinStarted,       // Amount: the stake taken, money
    FreeSpinStarted,       // a spin of a free-game series
    ReelsStopped,          // the screen is the machine's after the tick
    LineWon,               // Index: the line (0..8); Symbol, Start, Count; Amount: its pay, credits
    BonusScatterShown,     // Count: the bonus game's symbols on the screen
    FreeScatterShown,      // Count: the free games' symbols on the screen
    FreeGamesAwarded,      // Amount: the free games added
    DoubleUpEntered,       // Amount: the win at stake, credits
    DoubleUpDealt,         // the dealer's card is CardValue[0]
    DoubleUpReplaced,      // the dealer's card was sent back (key 1)
    DoubleUpPicked,        // Index: the card picked (ChosenCard); Amount: the win at stake
    DoubleUpCollected,     // Start on the dealt card: the win taken, no card picked
    DoubleUpWon,           // the round's result: a higher rank
    DoubleUpDrawn,         // the same rank
    DoubleUpLost,          // a lower rank
    DoubleUpLeft,          // Amount: the win after the double-up, credits
    BonusEntered,          // Amount: the win before the bonus game, credits
    BonusPicked,           // Index: the barrel opened in the first phase
    BonusMultPicked,       // Index: the object picked in the second phase; Amount: its multiplier
    BonusEnded,            // Amount: the win after, credits; From: the bonus state it ended in
    SuperWinStarted,       // Amount: the super win, credits
    SuperWinDigit,         // Index: the digits revealed
    SuperWinPaid,          // Amount: the win the super win hands to the collect, credits
    FreeSeriesWinOffered,  // Amount: a free series' win, offered again at its end, credits
    WinCollected,          // the collect is over
    PayoutCalled,          // the attendant is called for a payout
    ServiceOpened,         // the attendant's service screen
    SpinOver,              // the spin and all that followed from it is over: the machine is idle
    GameEnded,             // the paid game and all that followed (its free games) is over: idle
    Lockup,                // the machine locked up (the session adds it: a failed save, meters that disagree)
    Count_                 // the number of kinds
};

// An event; the fields a kind does not name are 0.
struct TickEvent {
    TickEventKind Kind;
    int32_t Amount;
    int32_t Index;
    uint8_t From;
    uint8_t Symbol;
    uint8_t Start;
    uint8_t Count;
};

// The events of one tick, in a fixed order (the order of the kinds above,
// the won lines in line order). Each kind comes at most once a tick but the
// won lines, of which there are at most two a line.
class TickEvents {
public:
    static constexpr size_t kCapacity = static_cast<size_t>(TickEventKind::Count_) + 2 * 9;

    // Empty; a copy holds the events only (most ticks have none).
    TickEvents() {}
    TickEvents(const TickEvents& other) { *this = other; }
    TickEvents& operator=(const TickEvents& other) {
        count_ = other.count_;
        std::copy(other.items_, other.items_ + count_, items_);
        return *this;
    }

    TickEvent& Add(const TickEvent& e) { return items_[count_++] = e; }
    const TickEvent* begin() const { return items_; }
    const TickEvent* end() const { return items_ + count_; }
    size_t size() const { return count_; }
    bool Has(TickEventKind kind) const;
    // The first event of the kind; null when there is none.
    const TickEvent* Find(TickEventKind kind) const;

private:
    TickEvent items_[kCapacity];  // the first count_ are set
    size_t count_ = 0;
};

// Whether the tick changed nothing an event is made of: every event but the
// end of a spin needs a new state, a money counter, TotalOut or the free
// games to have moved. Most ticks are such.
inline bool QuietTick(const TickBefore& b, const Machine& m, bool gameOpen) {
    return b.GameState == m.GameState && b.MoneyInserted == m.MoneyInserted && b.MoneyPaidOut == m.MoneyPaidOut &&
           b.MoneyDiscarded == m.MoneyDiscarded && b.TotalOut == m.TotalOut && b.FreeGames == m.FreeGames &&
           !(gameOpen && m.GameState == gsIdle);
}

// The events of a tick that was not quiet.
TickEvents ReadTickChanges(const TickBefore& before, const Machine& after, bool gameOpen);

// Reads the tick that turned `before` into `after`. `gameOpen`: a spin was
// in progress before the tick (the recall's Recall::InGame), which is what
// lets the return to the idle state end it.
inline TickEvents ReadTick(const TickBefore& before, const Machine& after, bool gameOpen) {
    if (QuietTick(before, after, gameOpen)) return TickEvents();
    return ReadTickChanges(before, after, gameOpen);
}

}  // namespace korvath
