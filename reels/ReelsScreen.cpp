// The reels screen, drawn back to front on every tick in the reels game's
// states: background, animations, line markers, reels in motion, won lines
// and frames, meters, and the panels of the payout, the free games and the
// service screen.
#include <cmath>

#include "core/StateRoutines.h"
#include "core/Wrap.h"
#include "math/ReelsMath.h"
#include "reels/ReelsInternal.h"
#include "reels/vReels.h"
#include "screen/Backdrop.h"
#include "screen/CrazyFigure.h"
#include "screen/Numbers.h"
#include "screen/Trig.h"

namespace korvath {

namespace {

using reels::CellFrameX;
using reels::CellFrameY;
using reels::ReelX;

// Offset at which a reel stands, or kSpinning.
constexpr int kSpinning = 1 << 30;

// Where reel `reel` stands on this frame of the spin; plays the stop sound
// on the frame the reel comes to rest.
int SpinOffset(Machine& m, int reel) {
    int n = m.StateTicks + (m.QuickReelsStart ? 22 : 0);
    int stop = 30;
    if (!m.QuickStop) {
        n -= 3 * reel;
        stop = 30 + 5 * reel;
    }
    if (n == stop) PlaySound(m, sndStop);
    if (n <= 0) return 0;
    if (n <= 4) return -n;
    if (n <= 13) return n - 8;
    if (n < stop) return kSpinning;
    if (n <= stop + 7) return n - stop - 4;
    if (n <= stop + 11) return stop + 12 - n;
    return 0;
}

void DrawLineMarkers(Machine& m) {
    const uint8_t gs = m.GameState;
    if (gs == gsService) return;
    if (gs == gsSpin && StateFrame(m, 2, 4) == 0 && m.LineTicks < 16) return;
    const bool blinkOff = (m.LineTicks / 8) % 2 == 1;
    for (int i = 0; i < 9; ++i) {
        const bool won = m.WinLines[i] && gs != gsSpin;
        const bool played = i < m.Lines;
        if (blinkOff ? !(played && !won) : !(won || played)) continue;
        const int y = 96 + 31 * m.LineNumberRow[i];
        m.Form1->Draw(ImageList::LineNum, kLineNumLeft + i, 0, y);
        m.Form1->Draw(ImageList::LineNum, kLineNumRight + i, 604, y);
    }
}

void DrawReels(Machine& m) {
    for (int i = 0; i < 5; ++i) {
        const int offset = m.GameState == gsSpin ? SpinOffset(m, i) : 0;
        if (offset == kSpinning)
            m.Form1->Draw(ImageList::Reels, kReelsRotateReel + (m.AnimTicks + 3 * i) % kReelsRotateReelCount,
                          ReelX(i), geometry::kReelTop);
        else
            reels::DrawReelAtRest(m, i, offset);
    }
}

void DrawMeters(Machine& m) {
    const int32_t credits = MoneyToCredits(m, m.Credit);

    int32_t paid;
    if (m.FreeGames > 0)
        paid = m.FreeGamesWin;
    else if (m.GameState == gsFreeGamesEnd)
        paid = WrapSub(m.Win, m.FreeGamesCounted);
    else
        paid = WrapSub(m.Paid, m.DifferencePrize);
    backdrop::DrawTopMeters(m, paid, WrapSub(WrapSub(credits, m.DifferencePrize), m.FreeGamesWin),
                            WrapSub(credits, m.FreeGamesWin) > 0, credits > 0);
}

void DrawPayoutPanel(Machine& m) {
    Platform& p = *m.Form1;
    p.Draw(ImageList::More, kMorePayoutPanel, 152, 85);
    DrawNumber(m, MoneyToCredits(m, m.Credit), 0, 205, 96);
    if (m.DenominationIndex >= 1)
        DrawNumber(m, m.Denominations[m.DenominationIndex] / 10, 0, 287, 96);
    else
        p.Draw(ImageList::More, kMoreHalfCredit, 275, 96);
    const int J = FloorCos(16 * m.AnimTicks + 90, 4);
    DrawNumber(m, m.Credit / 10, 0, 402 + J, 96);
    p.Draw(ImageList::More, kMoreCallAttendant + StateFrame(m, kMoreCallAttendantCount, 4), 387, 431);
}

void DrawFreeGamesBanner(Machine& m) {
    const int F = FloorCos(8 * m.AnimTicks + 45, 8);
    m.Form1->Draw(ImageList::More, kMoreFreeGames, 200 + F, 80);
    DrawNumber(m, WrapSub(m.FreeGames, 1), 0, 320 + F, 86);
}

}  // namespace

void reels::DrawReelAtRest(Machine& m, int reel, int offset) {
    Platform& p = *m.Form1;
    const int x = ReelX(reel);
    const uint8_t* s = &m.Screen[reel * 3];
    p.Draw(ImageList::Reels, kReelsSmallClearReel, geometry::ReelWindowX(reel), geometry::kReelTop);
    for (int row = 0; row < 3; ++row)
        p.Draw(ImageList::Items, geometry::kItemRow[row] + s[row], x, geometry::kItemTop[row] + offset);
}

void DrawReelsScreen(Machine& m) {
    Platform& p = *m.Form1;
    const uint8_t gs = m.GameState;
    const uint16_t T = m.StateTicks;

    backdrop::DrawBackground(m);
    // The flame at the top meets neither the candle nor the man.
    if ((gs == gsWinShow && T < 10) || gs == gsBonusScatter)
        p.Draw(ImageList::Reels, kReelsFireBottle + StateFrame(m, kReelsFireBottleCount, 1), 171, 0);
    DrawLineMarkers(m);
    using geometry::kReelFrameX;
    using geometry::kReelFrameY;
    using geometry::kReelTop;
    p.Draw(ImageList::Reels, kReelsReelFrame, kReelFrameX, kReelFrameY);
    for (int i = 0; i < 5; ++i) {
        p.Draw(ImageList::Reels, kReelsClearReel, ReelX(i), kReelTop);
        p.Draw(ImageList::Reels, kReelsBorderReel, geometry::ReelBorderRightX(i), kReelTop);
        p.Draw(ImageList::Reels, kReelsBorderReel, geometry::ReelBorderLeftX(i), kReelTop);
    }
    if (gs != gsSpin && gs != gsService)
        for (int j = 0; j < m.Lines; ++j) p.Draw(ImageList::Line, kLineWinLine + j, kReelFrameX, kReelFrameY);
    DrawReels(m);
    if (gs != gsSpin)
        for (int j = 0; j < 9; ++j)
            if (m.WinLines[j]) p.Draw(ImageList::Line, kLineWinLine + j, kReelFrameX, kReelFrameY);
    if (gs != gsSpin && gs != gsWinShow)
        for (int i = 0; i < 5; ++i)
            for (int row = 0; row < 3; ++row)
                if (m.WinCells[i * 3 + row]) {
                    reels::DrawReelAtRest(m, i, 0);
                    p.Draw(ImageList::Line, kLineCellFrame + m.CurrentLine, CellFrameX(i), CellFrameY(row));
                }

    DrawMeters(m);
    if (gs == gsIdle) p.Draw(ImageList::Reels, kReelsBetPrompt, 380, 431);
    const bool winState = gs == gsWinShow || gs == gsWinWait;
    if (gs == gsCollect || gs == gsFreeScatter || gs == gsFreeGamesEnd || (winState && m.FreeGames > 0))
        p.Draw(ImageList::Reels, kReelsYourPrize, 385, 431);
    const int32_t prize = gs == gsFreeGamesEnd ? m.FreeGamesCounted : WrapAdd(m.Win, m.DifferencePrize);
    if (prize > 0 && gs != gsIdle) DrawNumber(m, prize, 0, 447, 450);
    if (gs == gsSpin || gs == gsBonusScatter) p.Draw(ImageList::Reels, kReelsBonusTab, 370, 420);
    if (winState && m.FreeGames == 0) p.Draw(ImageList::Reels, kReelsDouble, 408, 432);

    if (gs == gsBonusScatter && !StateJustEntered(m))
        for (int i = 0; i < 5; ++i)
            for (int row = 0; row < 3; ++row)
                if (const int f = m.ScatterFrames[i][row]; f > 0)
                    p.Draw(ImageList::Reels, kReelsBonElAnim - 1 + f,  // f counts from 1
                           CellFrameX(i), CellFrameY(row));
    if (gs == gsFreeScatter && !StateJustEntered(m))
        for (int i = 0; i < 5; ++i)
            for (int row = 0; row < 3; ++row)
                if (m.Screen[i * 3 + row] == kSymbolFreeGames)
                    p.Draw(ImageList::More, kMoreGreenDiablo + AnimFrame(m, kMoreGreenDiabloCount, 8),
                           CellFrameX(i), CellFrameY(row));

    backdrop::DrawDenominationBadge(m);
    if (gs == gsPayout) DrawPayoutPanel(m);
    if (m.FreeGames > 0) DrawFreeGamesBanner(m);
    if (gs == gsService) {
        p.Draw(ImageList::More, kMoreServiceScreen, 39, 105);
        DrawNumber(m, WrapSub(m.TotalIn, m.TotalOut) / 10, 0, 205, 208);
    }
}

void DrawAttractScreen(Machine& m) {
    if (m.AnimTicks % 32768 < 16 && m.AnimTicks % 2 == 0) {
        m.Form1->Draw(ImageList::Crazy, kCrazyFlash, 0, 0);
        return;
    }
    DrawReelsScreen(m);
    DrawCrazyFigure(m, m.AnimTicks);
}

}  // namespace korvath
