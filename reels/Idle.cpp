// The idle state: settling the last game, betting, help, payout call,
// service screen, and the spin start where the outcome is decided.
#include "core/GameButton.h"
#include "core/StateRoutines.h"
#include "core/Wrap.h"
#include "math/ReelsMath.h"
#include "reels/ReelsInternal.h"
#include "reels/vReels.h"

namespace korvath {

void ResetReelsGame(Machine& m) {
    static constexpr uint8_t kLineNumberRow[9] = {4, 1, 7, 0, 8, 2, 6, 3, 5};
    m.SpinSeed = 0;
    for (uint8_t& w : m.WinLines) w = 0;
    for (int i = 0; i < 9; ++i) m.LineNumberRow[i] = kLineNumberRow[i];
    m.CurrentLine = 0;
    m.SecondWinShown = false;
    m.LineCycling = false;
    m.QuickStop = false;
    m.CountStep = 0;
    m.DifferencePrize = 0;
    m.FreeGamesCounted = 0;
    m.ScatterReel = 0;
    for (auto& reel : m.ScatterFrames)
        for (uint8_t& f : reel) f = 0;
    m.FreeGames = 0;
    m.FreeGamesWin = 0;
    m.DealerReplaced = false;
}

namespace {

// The Bet button: one more credit per line, back to 1 past 20 or past the
// credit.
void BetButton(Machine& m) {
    const int32_t old = m.BetPerLine;
    m.BetPerLine = WrapAdd(m.BetPerLine, 1);
    if (m.BetPerLine == 21 ||
        int64_t{MoneyToCredits(m, m.Credit)} < int64_t{m.BetPerLine} * m.Lines)
        m.BetPerLine = 1;
    if (m.BetPerLine == old) return;
    m.LineCycling = false;
    PlaySound(m, old < m.BetPerLine ? sndBet : sndBetDown);
    m.SavedBetPerLine = m.BetPerLine;
    m.SavedLines = m.Lines;
}

// The Lines buttons: a later button wins; a choice the credit cannot pay is
// ignored.
void LinesButtons(Machine& m) {
    int32_t n = m.Lines;
    if (m.BtnLines1) n = 1;
    if (m.BtnLines3) n = 3;
    if (m.BtnLines5) n = 5;
    if (m.BtnLines7) n = 7;
    if (m.BtnLines9) n = 9;
    if (int64_t{MoneyToCredits(m, m.Credit)} < int64_t{m.BetPerLine} * n) n = m.Lines;
    if (n == m.Lines || m.FreeGames != 0) return;
    m.Lines = n;
    m.LineCycling = false;
    PlaySound(m, sndLine + (n - 1) / 2);
    m.SavedLines = m.Lines;
    m.SavedBetPerLine = m.BetPerLine;
}

}  // namespace

void IdleTick(Machine& m) {
    const uint16_t t = m.StateTicks;
    if (m.Credit == 0 && t > 600) m.GameState = gsAttract;

    if (t == 0) {
        // Back from a game: what was allowed but not paid goes to the bank.
        m.Store = WrapAdd(m.Store, CreditsToMoney(m, WrapSub(m.AvailablePrize, m.Paid)));
        m.AvailablePrize = m.Paid;
        if (m.FreeGames > 0) {
            --m.FreeGames;
            if (m.FreeGames == 0 && m.FreeGamesWin > 0) {
                m.GameState = gsFreeGamesEnd;
                m.FreeGames = 1;  // the rest of this tick still counts as free games
                ClearButtons(m);
            }
        }
    }

    CycleWinLine(m);
    NormaliseBet(m);
    m.DifferencePrize = 0;
    m.FreeGamesCounted = 0;

    if (m.BtnService && (m.BtnHelp || m.BtnBet)) {
        m.GameState = gsService;
        ClearButtons(m);
    }
    if (m.BtnHelp && m.FreeGames == 0) {
        m.GameState = gsHelp;
        EnterHelp(m);
        ClearButtons(m);
        PlaySound(m, sndBet);
    }
    if (MoneyToCredits(m, m.Credit) == 0) {
        m.LineCycling = false;
        return;
    }

    if (Random(m, 10000) >= 9998) PlaySound(m, sndRandom + static_cast<int>(Random(m, kRandomSoundCount)));

    if (m.BtnPayout && m.FreeGames == 0) m.GameState = gsPayout;
    if (m.BtnBet && m.FreeGames == 0) BetButton(m);
    LinesButtons(m);

    if (m.BtnStart || (m.FreeGames > 0 && m.GameState != gsFreeGamesEnd)) reels::SpinStart(m);
}

int32_t FreeGamesAward(int64_t prize, int64_t bet) {
    int32_t B = 0;
    if (prize >= 5 * bet) B = 5;
    if (prize >= 10 * bet) B = 10;
    if (prize >= 20 * bet) B = 20;
    if (prize >= 30 * bet) B = 0;
    return B;
}

namespace reels {

void SpinStart(Machine& m) {
    const int32_t bet = m.BetPerLine * m.Lines;  // at most 20 x 9

    m.GameState = gsSpin;
    m.LineCycling = false;
    PlaySound(m, sndReelsStart);

    // One extra pass, as when the start sound has started; the outcome does
    // not depend on the audio device.
    m.AvailablePrize = DrawPrize(m, 1);

    m.AvailableMult = 0;
    m.BonusScatters = static_cast<int32_t>(Random(m, 3));
    m.FreeScatters = static_cast<int32_t>(Random(m, 3));
    if (m.AvailablePrize >= 1) m.AvailableMult = m.AvailablePrize / bet;

    // Bonus game.
    const int64_t r = Random(m, 20);
    bool bonus;
    if (r < m.AvailableMult)
        bonus = Random(m, 10) >= 2 || Random(m, 100) == 99;
    else
        bonus = Random(m, 100) == 99;
    if (bonus) m.BonusScatters += 3;

    // Free games.
    const int64_t prize = m.AvailablePrize;
    const int32_t B = FreeGamesAward(prize, bet);
    if (B > 0 && Random(m, 10) >= 5 && m.Credit > CreditsToMoney(m, bet)) {
        m.AvailablePrize = WrapSub(m.AvailablePrize, B * bet);
        m.FreeScatters = B == 5 ? 3 : B == 10 ? 4 : 5;
        m.BonusScatters = static_cast<int32_t>(Random(m, 3));  // no bonus game then
    }

    // The reels' share of the prize.
    int32_t share = m.AvailablePrize;
    if (m.BonusScatters >= 3) share = WrapSub(m.AvailablePrize, WrapMul(m.AvailableMult, bet));

    const bool noFeature = m.BonusScatters < 3 && m.FreeGames == 0 && m.FreeScatters < 3;

    // Super win out of the prize bank.
    if (Random(m, 1000) >= 986 && noFeature && m.Store > 300) {
        const int32_t drawn = static_cast<int32_t>(Random(m, static_cast<uint32_t>(m.Store / 2)));
        m.SuperWin = MoneyToCredits(m, drawn / (180 / bet));
        if (m.SuperWin >= 20) {
            m.AvailablePrize = 0;
            share = 0;
            m.GameState = gsSuperWin;
            m.SuperWinDigits = 0;
        }
    }

    // Super win out of this spin's prize (which stays the spin's prize).
    if (noFeature && m.AvailablePrize >= 100 && Random(m, 100) < 5) {
        m.SuperWin = m.AvailablePrize;
        share = 0;
        m.GameState = gsSuperWin;
        m.SuperWinDigits = 0;
    }

    if (share < 0) share = 0;
    if (m.BetPerLine <= 0) m.BetPerLine = 1;
    m.SpinSeed = PickSeed(m, share / m.BetPerLine);

    m.LastBet = m.BetPerLine * m.Lines;
    if (m.FreeGames == 0) {
        const int32_t stake = CreditsToMoney(m, m.LastBet);
        m.Credit = WrapSub(m.Credit, stake);
        m.TotalIn = WrapAdd(m.TotalIn, stake);
    }
    m.QuickStop = false;
    m.PlayedLines = m.Lines;
}

}  // namespace reels
}  // namespace korvath
