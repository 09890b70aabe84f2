// The layers drawn over every state's screen: the test overlay, the
// denomination indicators and the banner.
#include <cmath>
#include <cstdint>
#include <string>

#include "core/Wrap.h"
#include "machine/Overlay.h"

namespace korvath {

namespace {

// floor(numerator / denominator * 100) as the overlay shows it. A quotient
// that is not a finite number in range (a denominator of 0 after the meter
// wrapped) shows as 0 instead of converting an infinity.
int64_t FloorPercent(int32_t numerator, int32_t denominator) {
    const double percent = std::floor(static_cast<double>(numerator) / static_cast<double>(denominator) * 100.0);
    if (!std::isfinite(percent) || std::fabs(percent) > 9e18) return 0;
    return static_cast<int64_t>(percent);
}

}  // namespace

void TestOverlayLines(Machine& m, OverlayLine (&lines)[14]) {
    auto line = [&](int i, const char* caption, int64_t value) {
        lines[i].Y = 3 + 10 * i;
        lines[i].Text = caption;
        lines[i].Text += std::to_string(value);
    };
    line(0, "Test mode.   FPS: ", m.Form1->FrameRate());
    line(1, "In (rub): ", m.TotalIn / 10);
    line(2, "Out (rub): ", m.TotalOut / 10);
    line(3, "Credit (rub): ", m.Credit / 10);
    line(4, "Store (rub): ", m.Store / 10);
    line(5, "Prize (cr): ", m.Win);
    line(6, "Balance (rub): ", WrapSub(m.TotalIn, m.TotalOut) / 10);
    line(7, "Available Prize (cr): ", m.AvailablePrize);
    line(8, "Percent: ", FloorPercent(WrapAdd(m.TotalOut, m.Store), m.TotalIn));
    line(9, "Realy Percent: ", FloorPercent(m.TotalOut, m.TotalIn));
    line(10, "Available Mult: ", m.AvailableMult);
    line(11, "Free Games: ", m.FreeGames);
    line(12, "Difference Prize: ", m.DifferencePrize);
    line(13, "Super Win: ", m.SuperWin);
}

void DrawTestOverlay(Machine& m) {
    OverlayLine lines[14];
    TestOverlayLines(m, lines);
    for (const OverlayLine& l : lines) m.Form1->Text(3, l.Y, l.Text);
}

void DrawDenominations(Machine& m) {
    for (int i = 0; i < 5; ++i) m.Form1->Draw(ImageList::More, kMoreCreditsDark + i, 596, 374 + 20 * i);
    m.Form1->Draw(ImageList::More, kMoreCreditsLit + m.DenominationIndex, 596, 374 + 20 * m.DenominationIndex);
}

void DrawBanner(Machine& m) { m.Form1->Draw(ImageList::Reels, kReelsBanner, 20, 370); }

}  // namespace korvath
