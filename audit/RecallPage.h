// The game recall page of the audit screens: a past game shown step by step
// with the game's own pictures at the places it was played (the reel result,
// each double-up round, the bonus picks, the super win), its figures in the
// print font above and below, and RECALL with the game's number always on
// screen; the cashless transfers just before the game and just after it are
// steps of their own. The page only reads the recall and the log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audit/Audit.h"
#include "audit/Recall.h"
#include "core/Platform.h"

namespace korvath {

enum class RecallStepKind : uint8_t {
    reels,       // the reel result: the symbols, the won lines and their pays
    bonus_pick,  // a barrel opened in the bonus game (Index: the pick)
    bonus_mult,  // an object picked in its second phase (Index: the pick)
    super_win,   // the super win's amount
    round,       // a double-up round (Index: the round among those kept)
    transfers_before,  // the cashless transfers since the game before it
    transfers_after,   // the cashless transfers after it, up to the next game
};

struct RecallStep {
    RecallStepKind Kind = RecallStepKind::reels;
    int Index = 0;
    bool operator==(const RecallStep&) const = default;
};

// The steps of a game in the order they were played: the transfers before it
// (when there were any), the reel result (or the super win, which does not
// spin the reels), the bonus game's picks and its second phase, the
// double-up rounds kept, then the transfers after it (when there were any).
// Never empty: a game with nothing recorded yet has its reel result step.
std::vector<RecallStep> RecallSteps(const RecallGame& g, const GameTransfers& transfers = {});
// The most steps a game can have.
inline constexpr int kRecallMaxSteps = 4 + 2 * static_cast<int>(kRecallPicks) + static_cast<int>(kRecallRounds);
// The transfers a transfer step lists; older ones are counted.
inline constexpr int kRecallTransferRows = 19;

// The games the page shows: the complete ones and the game in progress.
int RecallGameCount(const Recall& r);
// Game `back` of them, 0 the latest (the one in progress, if any); null
// outside 0 .. RecallGameCount - 1.
const RecallGame* RecallGameAt(const Recall& r, int back);

// A card picture code in words: "Q hearts", "10 clubs", "joker", "-" for none.
std::string CardName(uint8_t card);

// Draws game `back` (clamped to the games there are), step `step` (clamped to
// its steps) inside the table panel of the audit screen; the transfers come
// from the log's events.
void DrawRecallPage(Platform& p, int back, int step, const Recall& r, const std::vector<AuditEvent>& events = {});

}  // namespace korvath
