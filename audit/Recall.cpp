#include "audit/Recall.h"

#include <algorithm>

#include "audit/Audit.h"
#include "audit/Auditor.h"
#include "core/Ids.h"
#include "core/Wrap.h"
#include "math/ReelsMath.h"

namespace korvath {

namespace {

bool InBonusGame(uint8_t s) { return s >= gsBonusIntro && s <= gsBonusMultLose; }
bool InCardResult(uint8_t s) { return s == gsCardWin || s == gsCardLose || s == gsCardDraw; }

// The first frame of each object kind's pictures and of the empty barrel,
// in the bonus image list (the bonus game's own table is checked against
// this one by the tests).
constexpr int32_t kObjectFirstFrame[6] = {15, 28, 49, 70, 81, 93};
constexpr int32_t kLastFrame = 96;

uint8_t Card(int32_t code) { return code >= 0 && code <= 52 ? static_cast<uint8_t>(code) : kNoCard; }

int32_t CountOf(const Machine& m, uint8_t symbol) {
    return static_cast<int32_t>(std::count(std::begin(m.Screen), std::end(m.Screen), symbol));
}

void ReelsStopped(const Machine& m, RecallGame& g) {
    g.Spun = true;
    std::copy(std::begin(m.Screen), std::end(m.Screen), g.Screen);
    g.LineCount = 0;
    // The lines as the win was reckoned: each played line, with its second
    // result where it has one.
    auto add = [&](int line, const LineResult& r) {
        if (r.Kind == 0 || r.Symbol < 0 || r.Symbol > 8 || r.Count < 3 || r.Count > 5) return;
        if (g.LineCount >= kRecallLines) return;
        g.Won[g.LineCount++] = {static_cast<uint8_t>(line), static_cast<uint8_t>(r.Symbol),
                                static_cast<uint8_t>(r.Start), static_cast<uint8_t>(r.Count),
                                WrapMul(PayTable[r.Symbol * 3 + r.Count - 3], m.BetPerLine)};
    };
    for (int j = 0; j < m.Lines && j < 9; ++j) {
        const LineResult first = EvaluateLine(m, static_cast<uint8_t>(j), false);
        add(j, first);
        if (first.Kind == 2) add(j, EvaluateLine(m, static_cast<uint8_t>(j), true));
    }
    g.ReelsWin = m.Win;
    g.BonusSymbols = static_cast<uint8_t>(CountOf(m, 9));
    g.FreeSymbols = static_cast<uint8_t>(CountOf(m, 10));
}

RecallRound& LastRound(RecallGame& g) { return g.Rounds[g.RoundsKept() - 1]; }

void NewRound(RecallGame& g) {
    if (g.RoundCount >= kRecallRounds) std::rotate(g.Rounds, g.Rounds + 1, g.Rounds + kRecallRounds);
    if (g.RoundCount < UINT16_MAX) ++g.RoundCount;
    LastRound(g) = RecallRound{};
}

void Finish(Recall& r, const Machine& m) {
    r.Current.CreditAfter = m.Credit;
    r.Current.Complete = true;
    r.Add(r.Current);
    r.Current = RecallGame{};
    r.InGame = false;
    r.RoundOpen = false;
}

}  // namespace

void Recall::Add(const RecallGame& g) {
    if (Games.size() >= kRecallGames) Games.erase(Games.begin(), Games.begin() + (Games.size() - kRecallGames + 1));
    Games.push_back(g);
    LastNumber = g.Number;
}

uint8_t BonusObjectOfFrame(int32_t frame) {
    if (frame < kObjectFirstFrame[0] || frame > kLastFrame) return 255;
    uint8_t kind = 0;
    while (kind < kEmptyBarrel && frame >= kObjectFirstFrame[kind + 1]) ++kind;
    return kind;
}

const char* BonusObjectName(uint8_t object) {
    static const char* const kNames[6] = {"bottle", "pan", "meat", "hat", "box", "empty"};
    return object <= kEmptyBarrel ? kNames[object] : "?";
}

const char* RoundResultName(RoundResult r) {
    switch (r) {
        case RoundResult::open: return "open";
        case RoundResult::won: return "won";
        case RoundResult::drawn: return "drawn";
        case RoundResult::lost: return "lost";
        case RoundResult::collected: return "collected";
    }
    return "?";
}

void RecallTick(const AuditWatch& b, const Machine& m, Audit& a, int64_t now, uint64_t paid) {
    Recall& r = a.GameRecall;
    const uint8_t was = b.GameState, is = m.GameState;

    if (was == gsIdle && (is == gsSpin || is == gsSuperWin)) {
        if (r.InGame) Finish(r, m);
        RecallGame g;
        g.Number = a.GameNumber();
        g.Time = now;
        const int32_t stake = WrapSub(m.TotalIn, b.TotalIn);
        if (stake > 0) {
            r.SeriesFrom = 0;
            r.SeriesPlayed = 0;
        } else {
            if (r.SeriesPlayed < UINT16_MAX) ++r.SeriesPlayed;
            g.FreeIndex = r.SeriesPlayed;
            // This spin, and one for each free game left but the last.
            const int64_t of = int64_t{r.SeriesPlayed} + m.FreeGames - 1;
            g.FreeOf = static_cast<uint16_t>(std::clamp<int64_t>(of, g.FreeIndex, UINT16_MAX));
            g.FreeFrom = r.SeriesFrom;
        }
        const int32_t d = m.DenominationIndex >= 0 && m.DenominationIndex < 5 ? m.DenominationIndex : 0;
        g.Denomination = m.Denominations[d];
        g.Lines = static_cast<uint8_t>(m.Lines);
        g.BetPerLine = static_cast<uint8_t>(m.BetPerLine);
        g.Stake = stake;
        g.CreditBefore = WrapAdd(m.Credit, stake);
        if (is == gsSuperWin) g.SuperWin = m.SuperWin;
        r.Current = g;
        r.InGame = true;
        r.RoundOpen = false;
    }
    if (!r.InGame) return;
    RecallGame& g = r.Current;
    // What reached the credit for good: a free game's own win is held for
    // the series' end, whose win counts in the series' last game.
    g.Win = WrapAdd(g.Win, static_cast<int32_t>(paid));

    if (was == gsSpin && is != gsSpin) ReelsStopped(m, g);
    if (is == gsFreeScatter && m.FreeGames > b.FreeGames) {
        if (g.FreeIndex == 0) {
            r.SeriesFrom = g.Number;
            r.SeriesPlayed = 0;
        }
        g.FreeAwarded = WrapAdd(g.FreeAwarded, WrapSub(m.FreeGames, b.FreeGames));
    }
    if (is == gsFreeGamesEnd) g.SeriesWin = m.Win;

    // The double-up, round by round.
    if (was == gsCardDeal && is == gsCardChoice) {
        if (!r.RoundOpen) {
            NewRound(g);
            LastRound(g).WinBefore = m.Win;
            LastRound(g).WinAfter = m.Win;
            r.RoundOpen = true;
        }
        LastRound(g).Cards[0] = Card(m.CardValue[0]);
    }
    if (r.RoundOpen) {
        RecallRound& round = LastRound(g);
        if (was == gsCardChoice && is == gsCardReplace) round.Replaced = Card(m.CardValue[0]);
        if (was == gsCardChoice && is == gsCardReveal) {
            round.Pick = static_cast<uint8_t>(m.ChosenCard);
            round.WinBefore = m.Win;
            round.WinAfter = m.Win;
            if (m.ChosenCard >= 1 && m.ChosenCard <= 4) round.Cards[m.ChosenCard] = Card(m.CardValue[m.ChosenCard]);
        }
        if (was == gsCardChoice && is == gsCollect) {
            round.Result = RoundResult::collected;
            r.RoundOpen = false;
        }
        if (was == gsCardReveal && is != gsCardReveal)
            round.Result = is == gsCardWin ? RoundResult::won : is == gsCardDraw ? RoundResult::drawn : RoundResult::lost;
        // The other three cards get their faces once the result is known.
        if (InCardResult(is) && m.StateTicks > 5) {
            for (int i = 1; i <= 4; ++i)
                if (i != round.Pick) round.Cards[i] = Card(m.CardValue[i]);
            round.WinAfter = m.Win;
        }
        if (InCardResult(was) && is != was) {
            if (was == gsCardLose) round.WinAfter = m.Win;
            r.RoundOpen = false;
        }
    }

    // The bonus game, pick by pick.
    if (!InBonusGame(was) && InBonusGame(is)) {
        g.Bonus = true;
        g.BonusWinBefore = b.Win;
    }
    if (was == gsBonusPick && is == gsBonusOpen && g.PickCount < kRecallPicks)
        g.Picks[g.PickCount++] = {static_cast<uint8_t>(m.BonusChosen), 255, 0, 0};
    if (g.PickCount > 0 && (was == gsBonusOpen || is == gsBonusOpen)) {
        RecallPick& pick = g.Picks[g.PickCount - 1];
        if (is == gsBonusOpen || InBonusGame(is)) {
            const int32_t frame = m.BonusFrame[pick.Barrel];
            if (BonusObjectOfFrame(frame) != 255) {
                pick.Frame = static_cast<uint8_t>(frame);
                pick.Object = BonusObjectOfFrame(frame);
            }
            pick.Prize = m.BonusPrize[pick.Barrel];
        }
    }
    if (was == gsBonusMultPick && is == gsBonusMultOpen && g.MultCount < kRecallPicks)
        g.Mults[g.MultCount++] = {static_cast<uint8_t>(m.BonusChosen), m.BonusMult[m.BonusChosen]};
    if (InBonusGame(was) && !InBonusGame(is)) {
        g.BonusWinAfter = m.Win;
        if (was == gsBonusMultPick && g.MultCount < kRecallPicks) g.BonusEndedByStart = true;
    }

    // Idle again: the game is complete, unless a free series' win is still
    // to be offered on the next tick.
    if (is == gsIdle && !(m.FreeGames == 1 && m.FreeGamesWin > 0)) Finish(r, m);
}

}  // namespace korvath
