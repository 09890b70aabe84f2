#include "audit/Auditor.h"

#include "core/Ids.h"
#include "core/Wrap.h"

namespace korvath {

namespace {

bool InBonusGame(uint8_t s) { return s >= gsBonusIntro && s <= gsBonusMultLose; }
bool InSuperWin(uint8_t s) { return s == gsSuperWin || s == gsSuperWinDigit; }

// How much a 32-bit counter grew (it only grows, and wraps).
uint64_t Growth(int32_t before, int32_t after) { return static_cast<uint32_t>(WrapSub(after, before)); }

// A C bill is 10 currency units; the test bill (F9) 100.
constexpr int32_t kTestBillMoney = 1000;
// Discards below one credit are remainders; a credit over the limit is
// cleared whole.
constexpr int32_t kCreditLimit = 10000000;

}  // namespace

AuditWatch AuditWatch::Of(const Machine& m) {
    return {m.GameState, m.TotalIn, m.TotalOut, m.MoneyInserted, m.MoneyPaidOut, m.MoneyDiscarded, m.FreeGames, m.Win};
}

void AuditTick(const AuditWatch& b, const Machine& m, Audit& a, int64_t now) {
    // Money in and out.
    if (const uint64_t bill = Growth(b.MoneyInserted, m.MoneyInserted); bill > 0) {
        const bool test = bill == kTestBillMoney;
        a.Count(Meter::bills_in_count);
        a.Count(Meter::bills_in_money, bill);
        if (test) {
            a.Count(Meter::test_bills_count);
            a.Count(Meter::test_bills_money, bill);
        }
        a.Log(now, test ? EventCode::test_bill : EventCode::bill, static_cast<int64_t>(bill));
    }
    if (const uint64_t paid = Growth(b.MoneyPaidOut, m.MoneyPaidOut); paid > 0) {
        a.Count(Meter::attendant_payouts_count);
        a.Count(Meter::attendant_payouts_money, paid);
        a.Log(now, EventCode::attendant_payout, static_cast<int64_t>(paid));
    }
    if (const uint64_t dropped = Growth(b.MoneyDiscarded, m.MoneyDiscarded); dropped > 0) {
        a.Count(Meter::money_discarded, dropped);
        if (dropped > static_cast<uint64_t>(kCreditLimit)) a.Log(now, EventCode::credit_cleared, static_cast<int64_t>(dropped));
    }

    // Spins: a spin start leaves the idle state for the spin or the super
    // win; the paid ones take the stake into TotalIn.
    const bool spinStart = b.GameState == gsIdle && (m.GameState == gsSpin || m.GameState == gsSuperWin);
    if (const uint64_t stake = Growth(b.TotalIn, m.TotalIn); stake > 0) {
        a.Count(Meter::games_played);
        a.Count(Meter::coin_in, stake);
    } else if (spinStart) {
        a.Count(Meter::free_games_played);
    }
    // coin_out follows TotalOut: a free-game series' win is taken back from
    // the credit at the series' end, offered as one win and paid again when
    // it is collected.
    if (m.TotalOut != b.TotalOut) {
        const int32_t change = WrapSub(m.TotalOut, b.TotalOut);
        a.Lifetime[Meter::coin_out] += static_cast<uint64_t>(static_cast<int64_t>(change));
        a.Period[Meter::coin_out] += static_cast<uint64_t>(static_cast<int64_t>(change));
    }

    // The double-up: a card picked is a round; its result follows.
    if (b.GameState == gsCardChoice && m.GameState == gsCardReveal) {
        a.Count(Meter::double_up_rounds);
        a.Count(Meter::double_up_wagered, static_cast<uint32_t>(m.Win));
        a.DoubleUpStake = m.Win;
    }
    if (b.GameState == gsCardReveal && m.GameState != gsCardReveal) {
        const uint64_t stake = static_cast<uint32_t>(a.DoubleUpStake);
        if (m.GameState == gsCardWin) {
            a.Count(Meter::double_up_won);
            a.Count(Meter::double_up_paid, 2 * stake);
        } else if (m.GameState == gsCardDraw) {
            a.Count(Meter::double_up_drawn);
            a.Count(Meter::double_up_paid, stake);
        } else if (m.GameState == gsCardLose) {
            a.Count(Meter::double_up_lost);
        }
        a.DoubleUpStake = 0;
    }

    // The bonus game, from its entry to its end.
    if (!InBonusGame(b.GameState) && InBonusGame(m.GameState)) {
        a.Count(Meter::bonus_games);
        a.BonusWinBefore = b.Win;
    }
    if (InBonusGame(b.GameState) && !InBonusGame(m.GameState)) {
        const int32_t won = WrapSub(m.Win, a.BonusWinBefore);
        if (won > 0) a.Count(Meter::bonus_won, static_cast<uint64_t>(won));
        a.BonusWinBefore = 0;
    }

    // Free games: an award raises FreeGames. The first tick of the series'
    // end takes the series' win back from the credit (TotalOut falls) and
    // offers it as one win.
    if (m.FreeGames > b.FreeGames && m.GameState == gsFreeScatter) a.Count(Meter::free_game_series);
    if (b.GameState == gsFreeGamesEnd && m.GameState == gsFreeGamesEnd && m.TotalOut != b.TotalOut && m.Win > 0)
        a.Count(Meter::free_games_won, static_cast<uint32_t>(m.Win));

    // The super win: entered from a spin start, paid when it hands over to
    // the collect.
    if (!InSuperWin(b.GameState) && InSuperWin(m.GameState)) a.Count(Meter::super_wins);
    if (InSuperWin(b.GameState) && m.GameState == gsCollect && m.Win > 0)
        a.Count(Meter::super_win_paid, static_cast<uint32_t>(m.Win));

    if (b.GameState != gsService && m.GameState == gsService) {
        a.Count(Meter::service_opens);
        a.Log(now, EventCode::service_opened);
    }

    RecallTick(b, m, a, now);
}

std::string CheckMeters(const Machine& m, const Audit& a) {
    const MeterSet& l = a.Lifetime;
    if (static_cast<uint32_t>(l[Meter::coin_in]) != static_cast<uint32_t>(WrapSub(m.TotalIn, a.StartTotalIn)))
        return "coin_in " + std::to_string(l[Meter::coin_in]) + " does not follow TotalIn " + std::to_string(m.TotalIn);
    if (static_cast<uint32_t>(l[Meter::coin_out]) != static_cast<uint32_t>(WrapSub(m.TotalOut, a.StartTotalOut)))
        return "coin_out " + std::to_string(l[Meter::coin_out]) + " does not follow TotalOut " +
               std::to_string(m.TotalOut);
    const __int128 credit = static_cast<__int128>(l[Meter::bills_in_money]) + a.Floor.AftInMoney - l[Meter::coin_in] +
                            l[Meter::coin_out] - l[Meter::attendant_payouts_money] - a.Floor.AftOutMoney -
                            l[Meter::money_discarded];
    if (credit != static_cast<__int128>(m.Credit) - a.StartCredit)
        return "the meters' money (bills + transfers in - coin_in + coin_out - payouts - transfers out - discarded = " +
               std::to_string(static_cast<int64_t>(credit)) + ") is not the credit " + std::to_string(m.Credit);
    return {};
}

}  // namespace korvath
