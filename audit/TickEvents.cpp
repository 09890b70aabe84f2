#include "audit/TickEvents.h"

#include <algorithm>
#include <cstring>

#include "core/Ids.h"
#include "core/Wrap.h"
#include "math/ReelsMath.h"

namespace korvath {

namespace {

// How much a 32-bit counter grew (it only grows, and wraps).
int32_t Growth(int32_t before, int32_t after) { return WrapSub(after, before); }

}  // namespace

bool TickEvents::Has(TickEventKind kind) const { return Find(kind) != nullptr; }

const TickEvent* TickEvents::Find(TickEventKind kind) const {
    for (const TickEvent& e : *this)
        if (e.Kind == kind) return &e;
    return nullptr;
}

TickEvents ReadTickChanges(const TickBefore& b, const Machine& m, bool gameOpen) {
    using K = TickEventKind;
    TickEvents events;
    auto add = [&events](K kind, int32_t amount = 0, int32_t index = 0) {
        TickEvent e{};
        e.Kind = kind;
        e.Amount = amount;
        e.Index = index;
        return &events.Add(e);
    };
    const uint8_t was = b.GameState, is = m.GameState;
    // Most of what a tick can do needs the state to change; a tick that
    // stays in its state is read by the few checks that do not.
    const bool moved = was != is;
    if (moved) add(K::StateEntered, 0, is)->From = was;

    // Money in and out.
    if (const int32_t bill = Growth(b.MoneyInserted, m.MoneyInserted); bill != 0) add(K::BillCredited, bill);
    if (const int32_t paid = Growth(b.MoneyPaidOut, m.MoneyPaidOut); paid != 0) add(K::PayoutPaid, paid);
    if (const int32_t dropped = Growth(b.MoneyDiscarded, m.MoneyDiscarded); dropped != 0)
        add(K::MoneyDiscarded, dropped);

    // Spins: the paid ones take the stake into TotalIn.
    const bool spinStart = IsSpinStart(was, is);
    if (spinStart) {
        const int32_t stake = Growth(b.TotalIn, m.TotalIn);
        if (stake != 0)
            add(K::PaidSpinStarted, stake);
        else
            add(K::FreeSpinStarted);
    }
    if (moved && was == gsSpin) {
        add(K::ReelsStopped);
        // The lines as the win was reckoned: each played line the screen
        // was made to win on (WinLines), with its second result where it
        // has one.
        auto line = [&](int j, const LineResult& r) {
            if (r.Kind == LineResult::kNone || r.Symbol < 0 || r.Symbol > 8 || r.Count < 3 || r.Count > 5) return;
            TickEvent* e = add(K::LineWon, WrapMul(PayTable[r.Symbol * 3 + r.Count - 3], m.BetPerLine), j);
            e->Symbol = static_cast<uint8_t>(r.Symbol);
            e->Start = static_cast<uint8_t>(r.Start);
            e->Count = static_cast<uint8_t>(r.Count);
        };
        uint64_t firstLines;  // most screens win on no line
        std::memcpy(&firstLines, m.WinLines, 8);
        const int lines = firstLines == 0 && m.WinLines[8] == 0 ? 0 : std::min(m.Lines, 9);
        for (int j = 0; j < lines; ++j) {
            if (!m.WinLines[j]) continue;
            const LineResult first = EvaluateLine(m, static_cast<uint8_t>(j), false);
            line(j, first);
            if (first.Kind == LineResult::kSecond) line(j, EvaluateLine(m, static_cast<uint8_t>(j), true));
        }
    }
    if (moved && is == gsBonusScatter) add(K::BonusScatterShown)->Count = static_cast<uint8_t>(CountSymbol(m, 9));
    if (moved && is == gsFreeScatter) add(K::FreeScatterShown)->Count = static_cast<uint8_t>(CountSymbol(m, 10));
    if (m.FreeGames > b.FreeGames && is == gsFreeScatter) add(K::FreeGamesAwarded, WrapSub(m.FreeGames, b.FreeGames));

    if (moved) {
        // The double-up, round by round.
        const bool doubleWas = InDoubleUp(was), doubleIs = InDoubleUp(is);
        if (doubleWas || doubleIs) {
            if (!doubleWas) add(K::DoubleUpEntered, m.Win);
            if (was == gsCardDeal && is == gsCardChoice) add(K::DoubleUpDealt);
            if (was == gsCardChoice && is == gsCardReplace) add(K::DoubleUpReplaced);
            if (was == gsCardChoice && is == gsCardReveal) add(K::DoubleUpPicked, m.Win, m.ChosenCard);
            if (was == gsCardChoice && is == gsCollect) add(K::DoubleUpCollected);
            if (was == gsCardReveal)
                add(is == gsCardWin ? K::DoubleUpWon : is == gsCardDraw ? K::DoubleUpDrawn : K::DoubleUpLost);
            if (!doubleIs) add(K::DoubleUpLeft, m.Win);
        }

        // The bonus game, from its entry to its end.
        const bool bonusWas = InBonusGame(was), bonusIs = InBonusGame(is);
        if (bonusWas || bonusIs) {
            if (!bonusWas) add(K::BonusEntered, b.Win);
            if (was == gsBonusPick && is == gsBonusOpen) add(K::BonusPicked, 0, m.BonusChosen);
            if (was == gsBonusMultPick && is == gsBonusMultOpen)
                add(K::BonusMultPicked, m.BonusMult[m.BonusChosen], m.BonusChosen);
            if (!bonusIs) add(K::BonusEnded, m.Win)->From = was;
        }

        // The super win: entered from a spin start, paid when it hands over
        // to the collect.
        if (!InSuperWin(was) && InSuperWin(is)) add(K::SuperWinStarted, m.SuperWin);
        if (is == gsSuperWinDigit) add(K::SuperWinDigit, 0, m.SuperWinDigits);
        if (InSuperWin(was) && is == gsCollect && m.Win > 0) add(K::SuperWinPaid, m.Win);
    }

    // The first tick of a free series' end takes the series' win back from
    // the credit (TotalOut falls) and offers it as one win.
    if (!moved && is == gsFreeGamesEnd && m.TotalOut != b.TotalOut && m.Win > 0)
        add(K::FreeSeriesWinOffered, m.Win);
    if (moved) {
        if (was == gsCollect) add(K::WinCollected);
        if (is == gsPayout) add(K::PayoutCalled);
        if (is == gsService) add(K::ServiceOpened);
    }

    // Idle again: the spin is over, unless the last spin of a free series
    // left its win to be offered on the next tick (FreeGames still counts
    // the spin just played: 1 is the last). With no free spin to come the
    // paid game is over too.
    if ((gameOpen || spinStart) && is == gsIdle && !(m.FreeGames == 1 && m.FreeGamesWin > 0)) {
        add(K::SpinOver);
        if (m.FreeGames <= 1) add(K::GameEnded);
    }
    return events;
}

}  // namespace korvath
