// The game recall: the last kRecallGames games, each with every step of its
// features, as the attendant shows them when a result is disputed. Like the
// meters, the recall is built by watching what each tick did to the machine
// (RecallTick in Auditor.h, from what ReadTick of TickEvents.h says each tick did); the game never reads it.
//
// A game is one spin, paid or free, and everything that follows from it: it
// begins on the tick that leaves the idle state for the spin or the super
// win, and is complete on the first tick after that on which the machine is
// idle again, unless that idle state is the last spin of a free-game series
// whose win is still to be offered (FreeGames 1 with FreeGamesWin above 0):
// then the series' end, its win offered again, the double-up of it and its
// collect belong to that last free game as well.
//
// An entry is of fixed size, so that it can be kept in a record of its own
// in the state file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvath {

inline constexpr size_t kRecallGames = 100;    // the games kept, the newest
inline constexpr size_t kRecallLines = 18;     // 9 lines, each with a second result
inline constexpr size_t kRecallRounds = 16;    // double-up rounds kept of a game: its latest
inline constexpr size_t kRecallPicks = 5;      // barrels of a bonus game
inline constexpr uint8_t kNoCard = 255;        // a card not shown
inline constexpr uint8_t kEmptyBarrel = 5;     // RecallPick::Object of the empty barrel

// A won line: the run of Symbol, Count long from reel Start, on line Line
// (0..8); Pay in credits (the pay table's pay times the bet per line).
struct RecallLine {
    uint8_t Line = 0;
    uint8_t Symbol = 0;
    uint8_t Start = 0;
    uint8_t Count = 0;
    int32_t Pay = 0;
    bool operator==(const RecallLine&) const = default;
};

enum class RoundResult : uint8_t {
    open = 0,       // the round is still being played
    won = 1,        // a higher rank: the win doubled
    drawn = 2,      // the same rank: the win kept
    lost = 3,       // a lower rank: the win lost
    collected = 4,  // Start on the dealt card: the win taken, no card picked
};

// One double-up round. Cards are picture codes of the card list (rank =
// code / 4, suit = code % 4, 52 the joker): Cards[0] is the dealer's card,
// Cards[1..4] the four face-down cards as they were revealed (kNoCard when
// never shown). Replaced is the dealer card the player sent back (key 1)
// before the one in Cards[0] was dealt, kNoCard when none.
struct RecallRound {
    uint8_t Cards[5] = {kNoCard, kNoCard, kNoCard, kNoCard, kNoCard};
    uint8_t Replaced = kNoCard;
    uint8_t Pick = 0;  // the position picked, 1..4; 0 none (collected)
    RoundResult Result = RoundResult::open;
    int32_t WinBefore = 0;  // credits at stake
    int32_t WinAfter = 0;
    bool operator==(const RecallRound&) const = default;
};

// A barrel opened in the bonus game's first phase: its position (0..4, the
// key 1, 3, 5, 7 or 9), the object in it (0 bottle, 1 pan, 2 meat, 3 hat,
// 4 box, kEmptyBarrel) with the frame of its picture as it stood, and the
// prize in credits (0 for the empty barrel, which ends the game).
struct RecallPick {
    uint8_t Barrel = 0;
    uint8_t Object = 0;
    uint8_t Frame = 0;
    int32_t Prize = 0;
    bool operator==(const RecallPick&) const = default;
};

// An object picked in the second phase and its multiplier of the object's
// prize (0: the prize lost, 1: kept).
struct RecallMult {
    uint8_t Barrel = 0;
    int32_t Mult = 0;
    bool operator==(const RecallMult&) const = default;
};

struct RecallGame {
    uint64_t Number = 0;  // the lifetime spins, from 1: the audit's GameNumber
    int64_t Time = 0;     // UTC seconds at the spin start
    // A free spin: which of how many in its series (as known at its start),
    // and the number of the paid game that awarded the series. 0 for a paid game.
    uint16_t FreeIndex = 0;
    uint16_t FreeOf = 0;
    uint64_t FreeFrom = 0;

    int32_t Denomination = 0;  // money of one credit
    uint8_t Lines = 0;
    uint8_t BetPerLine = 0;
    int32_t Stake = 0;         // money taken (0 for a free spin)
    int32_t CreditBefore = 0;  // money, before the stake
    int32_t CreditAfter = 0;   // money, when the machine was idle again

    // The reels: false for a super win, which does not spin them.
    bool Spun = false;
    uint8_t Screen[15] = {};  // reel * 3 + row
    uint8_t LineCount = 0;
    RecallLine Won[kRecallLines] = {};
    int32_t ReelsWin = 0;  // credits, the lines' pays together
    uint8_t BonusSymbols = 0;  // scatter symbols on the screen: 9, the bonus game's
    uint8_t FreeSymbols = 0;   // 10, the free games'
    int32_t FreeAwarded = 0;   // free games the scatters added

    // The double-up: every round counted, the latest kRecallRounds kept
    // (Rounds[0] is round RoundCount - kept + 1).
    uint16_t RoundCount = 0;
    RecallRound Rounds[kRecallRounds] = {};

    // The bonus game.
    bool Bonus = false;
    int32_t BonusWinBefore = 0;  // credits
    int32_t BonusWinAfter = 0;
    uint8_t PickCount = 0;
    RecallPick Picks[kRecallPicks] = {};
    uint8_t MultCount = 0;
    RecallMult Mults[kRecallPicks] = {};
    bool BonusEndedByStart = false;  // Start in the second phase ended it early

    int32_t SuperWin = 0;   // credits, 0 without one
    int32_t SeriesWin = 0;  // credits: a free series' win offered again at its end
    // Money: what the game brought to the credit (the change of TotalOut
    // over the game); 0 when the double-up lost it. The last game of a free
    // series first gives back the series' win, which its spins brought, and
    // then brings it again when it is collected.
    int32_t Win = 0;
    bool Complete = false;  // false only for the game in progress

    // The rounds kept: at most kRecallRounds.
    size_t RoundsKept() const { return RoundCount < kRecallRounds ? RoundCount : kRecallRounds; }
    bool operator==(const RecallGame&) const = default;
};

struct Recall {
    std::vector<RecallGame> Games;  // complete, oldest first, at most kRecallGames
    uint64_t LastNumber = 0;        // the newest complete game's number (kept when it leaves)
    bool InGame = false;            // a game is in progress: Current
    RecallGame Current;
    // What the recorder remembers between games: the free series under way.
    uint64_t SeriesFrom = 0;     // the game that awarded it, 0 none
    uint16_t SeriesPlayed = 0;   // its free spins so far
    bool RoundOpen = false;      // the double-up round Current.Rounds' last is being played

    // Adds a complete game; the oldest leaves when the recall is full.
    void Add(const RecallGame& g);
    bool operator==(const Recall&) const = default;
};

// The object kind of a bonus picture frame (0..4, kEmptyBarrel), 255 for a
// frame that shows a closed or opening barrel.
uint8_t BonusObjectOfFrame(int32_t frame);
// "bottle", "pan", "meat", "hat", "box", "empty"; "?" otherwise.
const char* BonusObjectName(uint8_t object);
const char* RoundResultName(RoundResult r);

}  // namespace korvath
