#include "audit/Recall.h"

#include <algorithm>

#include "audit/Audit.h"
#include "audit/Auditor.h"
#include "audit/TickEvents.h"
#include "core/Ids.h"
#include "core/Wrap.h"
#include "math/ReelsMath.h"
#include "screen/BonusFrames.h"

namespace korvath {

namespace {

bool InCardResult(uint8_t s) { return s == gsCardWin || s == gsCardLose || s == gsCardDraw; }

// The first frame of each object kind's pictures and of the empty barrel.
constexpr int32_t kObjectFirstFrame[6] = {bonus::kKindFirst[0], bonus::kKindFirst[1], bonus::kKindFirst[2],
                                          bonus::kKindFirst[3], bonus::kKindFirst[4], bonus::kEmptyFirst};

uint8_t Card(int32_t code) { return code >= 0 && code <= 52 ? static_cast<uint8_t>(code) : kNoCard; }

// The reels at rest, with the lines the tick read as won.
void ReelsStopped(const TickEvents& events, const Machine& m, RecallGame& g) {
    g.Spun = true;
    std::copy(std::begin(m.Screen), std::end(m.Screen), g.Screen);
    g.LineCount = 0;
    for (const TickEvent& e : events) {
        if (e.Kind != TickEventKind::LineWon || g.LineCount >= kRecallLines) continue;
        g.Won[g.LineCount++] = {static_cast<uint8_t>(e.Index), e.Symbol, e.Start, e.Count, e.Amount};
    }
    g.ReelsWin = m.Win;
    g.BonusSymbols = static_cast<uint8_t>(CountSymbol(m, 9));
    g.FreeSymbols = static_cast<uint8_t>(CountSymbol(m, 10));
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
    if (frame < kObjectFirstFrame[0] || frame > bonus::kLastFrame) return 255;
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

void RecallTick(const TickEvents& events, const TickBefore& b, const Machine& m, Audit& a, int64_t now,
                uint64_t paid) {
    using K = TickEventKind;
    Recall& r = a.GameRecall;
    const uint8_t was = b.GameState, is = m.GameState;

    if (const TickEvent* start = events.Find(K::PaidSpinStarted) ? events.Find(K::PaidSpinStarted)
                                                                 : events.Find(K::FreeSpinStarted)) {
        if (r.InGame) Finish(r, m);
        RecallGame g;
        g.Number = a.GameNumber();
        g.Time = now;
        const int32_t stake = start->Amount;
        if (start->Kind == K::PaidSpinStarted) {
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

    if (events.Has(K::ReelsStopped)) ReelsStopped(events, m, g);
    if (const TickEvent* award = events.Find(K::FreeGamesAwarded)) {
        if (g.FreeIndex == 0) {
            r.SeriesFrom = g.Number;
            r.SeriesPlayed = 0;
        }
        g.FreeAwarded = WrapAdd(g.FreeAwarded, award->Amount);
    }
    if (is == gsFreeGamesEnd) g.SeriesWin = m.Win;

    // The double-up, round by round.
    if (events.Has(K::DoubleUpDealt)) {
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
        if (events.Has(K::DoubleUpReplaced)) round.Replaced = Card(m.CardValue[0]);
        if (events.Has(K::DoubleUpPicked)) {
            round.Pick = static_cast<uint8_t>(m.ChosenCard);
            round.WinBefore = m.Win;
            round.WinAfter = m.Win;
            if (m.ChosenCard >= 1 && m.ChosenCard <= 4) round.Cards[m.ChosenCard] = Card(m.CardValue[m.ChosenCard]);
        }
        if (events.Has(K::DoubleUpCollected)) {
            round.Result = RoundResult::collected;
            r.RoundOpen = false;
        }
        if (events.Has(K::DoubleUpWon)) round.Result = RoundResult::won;
        if (events.Has(K::DoubleUpDrawn)) round.Result = RoundResult::drawn;
        if (events.Has(K::DoubleUpLost)) round.Result = RoundResult::lost;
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
    if (const TickEvent* entered = events.Find(K::BonusEntered)) {
        g.Bonus = true;
        g.BonusWinBefore = entered->Amount;
    }
    if (const TickEvent* pick = events.Find(K::BonusPicked); pick && g.PickCount < kRecallPicks)
        g.Picks[g.PickCount++] = {static_cast<uint8_t>(pick->Index), 255, 0, 0};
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
    if (const TickEvent* mult = events.Find(K::BonusMultPicked); mult && g.MultCount < kRecallPicks)
        g.Mults[g.MultCount++] = {static_cast<uint8_t>(mult->Index), mult->Amount};
    if (const TickEvent* ended = events.Find(K::BonusEnded)) {
        g.BonusWinAfter = ended->Amount;
        if (ended->From == gsBonusMultPick && g.MultCount < kRecallPicks) g.BonusEndedByStart = true;
    }

    // Idle again: the game is complete, unless a free series' win is still
    // to be offered on the next tick.
    if (events.Has(K::SpinOver)) Finish(r, m);
}

}  // namespace korvath
