#include "audit/Auditor.h"

#include <algorithm>

#include "core/Ids.h"
#include "core/StateRoutines.h"
#include "core/Wrap.h"

namespace korvath {

namespace {

// A C bill is 10 currency units; the test bill (F9, kTestBillMoney) 100.
// Discards below one credit are remainders; a credit over kCreditLimit is
// cleared whole.

// An amount of money or credits that only grows, as a meter adds it.
uint64_t Grown(int32_t amount) { return static_cast<uint32_t>(amount); }

}  // namespace

void AuditTick(const TickBefore& b, const Machine& m, Audit& a, int64_t now) {
    AuditTick(ReadTick(b, m, a.GameRecall.InGame), b, m, a, now);
}

void AuditTick(const TickEvents& events, const TickBefore& b, const Machine& m, Audit& a, int64_t now) {
    using K = TickEventKind;
    for (const TickEvent& e : events) {
        switch (e.Kind) {
            // Money in and out.
            case K::BillCredited: {
                const uint64_t bill = Grown(e.Amount);
                const bool test = bill == kTestBillMoney;
                a.Count(Meter::bills_in_count);
                a.Count(Meter::bills_in_money, bill);
                if (test) {
                    a.Count(Meter::test_bills_count);
                    a.Count(Meter::test_bills_money, bill);
                }
                a.LogBill(now, test, static_cast<int64_t>(bill));
                break;
            }
            case K::PayoutPaid:
                a.Count(Meter::attendant_payouts_count);
                a.Count(Meter::attendant_payouts_money, Grown(e.Amount));
                a.Log(now, EventCode::attendant_payout, static_cast<int64_t>(Grown(e.Amount)));
                break;
            case K::MoneyDiscarded:
                a.Count(Meter::money_discarded, Grown(e.Amount));
                if (Grown(e.Amount) > static_cast<uint64_t>(kCreditLimit))
                    a.Log(now, EventCode::credit_cleared, static_cast<int64_t>(Grown(e.Amount)));
                break;
            // Spins: the paid ones take the stake into TotalIn.
            case K::PaidSpinStarted:
                a.Count(Meter::games_played);
                a.Count(Meter::coin_in, Grown(e.Amount));
                break;
            case K::FreeSpinStarted: a.Count(Meter::free_games_played); break;
            // The double-up: a card picked is a round; its result follows.
            case K::DoubleUpPicked:
                a.Count(Meter::double_up_rounds);
                a.Count(Meter::double_up_wagered, Grown(e.Amount));
                a.DoubleUpStake = e.Amount;
                break;
            case K::DoubleUpWon:
                a.Count(Meter::double_up_won);
                a.Count(Meter::double_up_paid, 2 * Grown(a.DoubleUpStake));
                a.DoubleUpStake = 0;
                break;
            case K::DoubleUpDrawn:
                a.Count(Meter::double_up_drawn);
                a.Count(Meter::double_up_paid, Grown(a.DoubleUpStake));
                a.DoubleUpStake = 0;
                break;
            case K::DoubleUpLost:
                a.Count(Meter::double_up_lost);
                a.DoubleUpStake = 0;
                break;
            // The bonus game, from its entry to its end.
            case K::BonusEntered:
                a.Count(Meter::bonus_games);
                a.BonusWinBefore = e.Amount;
                break;
            case K::BonusEnded: {
                const int32_t won = WrapSub(e.Amount, a.BonusWinBefore);
                if (won > 0) a.Count(Meter::bonus_won, static_cast<uint64_t>(won));
                a.BonusWinBefore = 0;
                break;
            }
            // Free games: an award is a series; its win is offered again at
            // its end.
            case K::FreeGamesAwarded: a.Count(Meter::free_game_series); break;
            case K::FreeSeriesWinOffered: a.Count(Meter::free_games_won, Grown(e.Amount)); break;
            case K::SuperWinStarted: a.Count(Meter::super_wins); break;
            case K::SuperWinPaid: a.Count(Meter::super_win_paid, Grown(e.Amount)); break;
            case K::ServiceOpened:
                a.Count(Meter::service_opens);
                a.Log(now, EventCode::service_opened);
                break;
            default: break;
        }
    }
    // coin_out counts the money that reached the credit for good. The wins
    // of a running free-game series are held instead: the series' end takes
    // them back from the credit (TotalOut falls) and offers them as one win,
    // counted when it is collected and never when the double-up loses it.
    // So coin_out only counts up, whatever a period reset meets.
    uint64_t paid = 0;
    if (const int32_t change = WrapSub(m.TotalOut, b.TotalOut); change > 0) {
        if (m.FreeGames > 0) {
            a.HeldWin += static_cast<uint64_t>(change);
        } else {
            paid = static_cast<uint64_t>(change);
            a.Count(Meter::coin_out, paid);
        }
    } else if (change < 0) {
        // More taken back than held only from counters that disagree with
        // the meters: the self-audit says so before the next spin.
        a.HeldWin -= std::min(a.HeldWin, static_cast<uint64_t>(-static_cast<int64_t>(change)));
    }

    RecallTick(events, b, m, a, now, paid);
}

std::string CheckMeters(const Machine& m, const Audit& a) {
    const MeterSet& l = a.Lifetime;
    if (static_cast<uint32_t>(l[Meter::coin_in]) != static_cast<uint32_t>(WrapSub(m.TotalIn, a.StartTotalIn)))
        return "coin_in " + std::to_string(l[Meter::coin_in]) + " does not follow TotalIn " + std::to_string(m.TotalIn);
    if (static_cast<uint32_t>(l[Meter::coin_out] + a.HeldWin) !=
        static_cast<uint32_t>(WrapSub(m.TotalOut, a.StartTotalOut)))
        return "coin_out " + std::to_string(l[Meter::coin_out]) + " with the held free-game wins " +
               std::to_string(a.HeldWin) + " does not follow TotalOut " + std::to_string(m.TotalOut);
    const __int128 credit = static_cast<__int128>(l[Meter::bills_in_money]) + a.Floor.AftInMoney - l[Meter::coin_in] +
                            l[Meter::coin_out] + a.HeldWin - l[Meter::attendant_payouts_money] - a.Floor.AftOutMoney -
                            l[Meter::money_discarded];
    if (credit != static_cast<__int128>(m.Credit) - a.StartCredit)
        return "the meters' money (bills + transfers in - coin_in + coin_out + held - payouts - transfers out - "
               "discarded = " +
               std::to_string(static_cast<int64_t>(credit)) + ") is not the credit " + std::to_string(m.Credit);
    return {};
}

void HoldRunningSeries(const Machine& m, Audit& a) {
    if (m.FreeGames <= 0) return;
    // The series' wins counted so far, and the rest of a win being counted
    // (on the credit since the collect began).
    int32_t credits = m.FreeGamesWin;
    if (m.GameState == gsCollect && m.StateTicks > 0 && m.DifferencePrize > 0)
        credits = WrapAdd(credits, m.DifferencePrize);
    const int32_t money = CreditsToMoney(m, credits);
    if (money <= 0) return;
    a.HeldWin += static_cast<uint64_t>(money);
    a.StartTotalOut = WrapSub(a.StartTotalOut, money);
    a.StartCredit = WrapSub(a.StartCredit, money);
}

}  // namespace korvath
