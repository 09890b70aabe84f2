// The pictures of the reels screen: background, reel window parts, spinning
// reels, the figures of the lower area and the messages.
#include <algorithm>
#include <cmath>

#include "tools/assetgen/ArtReels.h"
#include "tools/assetgen/ArtReelsParts.h"
#include "tools/assetgen/Painter.h"

namespace korvath::gen {

namespace {

// The reel background picture from reel x `x0`, `w` wide.
void ReelBackground(Canvas& c, int x0) {
    art::Image img;
    img.w = c.w;
    img.h = c.h;
    img.px.resize(size_t(c.w) * c.h);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            double r, g, b;
            art::ReelBackgroundPixel(x0 + x + 0.5, y + 0.5, r, g, b);
            img.px[size_t(y) * c.w + x] = 0xff000000u | (uint32_t(std::lround(r * 255)) << 16) |
                                          (uint32_t(std::lround(g * 255)) << 8) | uint32_t(std::lround(b * 255));
        }
    art::PutImage(c.cr, img, 0, 0);
}

void BorderReel(Canvas& c) {
    cairo_t* cr = c.cr;
    cairo_rectangle(cr, 0, 0, c.w, c.h);
    art::LinearH(cr, 0, c.w, {{0, Hex(0x3a2206)}, {0.45, Hex(0xa87a2c)}, {0.6, Hex(0x8a5c1c)}, {1, Hex(0x2a1604)}});
    cairo_new_path(cr);
    // darker towards the ends of the cylinder
    cairo_rectangle(cr, 0, 0, c.w, c.h);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, c.h);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0.55);
    cairo_pattern_add_color_stop_rgba(p, 0.3, 0, 0, 0, 0.0);
    cairo_pattern_add_color_stop_rgba(p, 0.7, 0, 0, 0, 0.0);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.55);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// The spinning reel: a strip of symbols passing at speed, blurred along the
// strip; frame k is the strip moved on by k tenths of its length.
void RotateReel(Canvas& c, int frame) {
    static const int kStrip[5] = {6, 3, 0, 5, 7};
    constexpr int kPitch = 112, kLen = 5 * kPitch, kBlur = 30;
    static const std::vector<double> strip = [] {
        // rows of the unshaded strip: r, g, b per pixel
        std::vector<double> px(size_t(98) * kLen * 3);
        for (int y = 0; y < kLen; ++y)
            for (int x = 0; x < 98; ++x) {
                double r, g, b;
                art::ReelBackgroundPixel(x + 0.5, 130, r, g, b);
                const int slot = y / kPitch, sy = y % kPitch - (kPitch - 104) / 2;
                if (sy >= 0 && sy < 104) {
                    const uint32_t p = art::SymbolImage(kStrip[slot]).px[size_t(sy) * 98 + x];
                    const double a = (p >> 24) / 255.0;
                    r = r * (1 - a) + ((p >> 16) & 255) / 255.0;
                    g = g * (1 - a) + ((p >> 8) & 255) / 255.0;
                    b = b * (1 - a) + (p & 255) / 255.0;
                }
                double* q = &px[(size_t(y) * 98 + x) * 3];
                q[0] = r, q[1] = g, q[2] = b;
            }
        // box blur along the strip, wrapping around
        std::vector<double> out(px.size());
        for (int x = 0; x < 98; ++x)
            for (int ch = 0; ch < 3; ++ch) {
                double sum = 0;
                for (int k = -kBlur / 2; k < kBlur / 2; ++k) sum += px[(size_t((k + kLen) % kLen) * 98 + x) * 3 + ch];
                for (int y = 0; y < kLen; ++y) {
                    out[(size_t(y) * 98 + x) * 3 + ch] = sum / kBlur;
                    sum += px[(size_t((y + kBlur / 2) % kLen) * 98 + x) * 3 + ch];
                    sum -= px[(size_t((y - kBlur / 2 + kLen) % kLen) * 98 + x) * 3 + ch];
                }
            }
        return out;
    }();
    art::Image img;
    img.w = c.w;
    img.h = c.h;
    img.px.resize(size_t(c.w) * c.h);
    for (int y = 0; y < c.h; ++y) {
        const double s = art::StripAt(y + 0.5) - frame * (kLen / 10.0);
        double pos = std::fmod(s + 100.0 * kLen, double(kLen));
        const int p0 = int(pos) % kLen, p1 = (p0 + 1) % kLen;
        const double t = pos - std::floor(pos);
        const double shade = art::ReelShade(y + 0.5);
        for (int x = 0; x < c.w; ++x) {
            uint32_t v = 0xff000000u;
            for (int ch = 0; ch < 3; ++ch) {
                const double a = strip[(size_t(p0) * 98 + x) * 3 + ch], b = strip[(size_t(p1) * 98 + x) * 3 + ch];
                const double val = std::clamp((a + (b - a) * t) * shade, 0.0, 1.0);
                v |= uint32_t(std::lround(val * 255)) << (16 - 8 * ch);
            }
            img.px[size_t(y) * c.w + x] = v;
        }
    }
    art::PutImage(c.cr, img, 0, 0);
}

// The gold frame around the five reels; the reel windows stay transparent.
void Ramka(Canvas& c) {
    cairo_t* cr = c.cr;
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, 0, 0, c.w, c.h);
    cairo_rectangle(cr, 7, 5, 556, 260);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, c.h);
    cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.94, 0.7);
    cairo_pattern_add_color_stop_rgb(p, 0.02, 0.85, 0.62, 0.2);
    cairo_pattern_add_color_stop_rgb(p, 0.5, 0.95, 0.75, 0.32);
    cairo_pattern_add_color_stop_rgb(p, 0.98, 0.6, 0.36, 0.08);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.35, 0.2, 0.04);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // bevel lines
    cairo_rectangle(cr, 1.5, 1.5, c.w - 3, c.h - 3);
    SetColour(cr, Hex(0xfff4c8));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_rectangle(cr, 6.5, 4.5, 557, 261);
    SetColour(cr, Hex(0x4a2a08));
    cairo_stroke(cr);
    // separators between the reels (screen x 147..161 + 112 i)
    for (int i = 0; i < 4; ++i) {
        const double x = 110 + 112 * i;
        cairo_rectangle(cr, x, 5, 14, 260);
        art::LinearH(cr, x, x + 14,
                     {{0, Hex(0x4a2a08)}, {0.35, Hex(0xd8a040)}, {0.5, Hex(0xfff0b0)}, {0.65, Hex(0xd8a040)}, {1, Hex(0x4a2a08)}});
        cairo_new_path(cr);
    }
    // rivets on the frame
    for (int i = 0; i <= 10; ++i) {
        const double x = 3.5 + (c.w - 7) * i / 10.0;
        for (double y : {2.5, c.h - 2.5}) {
            cairo_arc(cr, x, y, 1.6, 0, 2 * M_PI);
            art::Radial(cr, x - 0.5, y - 0.5, 2, {{0, Hex(0xfffdf0)}, {1, Hex(0x8a5a10)}});
            cairo_new_path(cr);
        }
    }
}

}  // namespace

bool PaintReels(Canvas& c) {
    const int i = c.index;
    const auto in = [i](int first, int count) { return i >= first && i < first + count; };
    if (i == kReelsScreen) {
        art::DrawScreenBackground(c.cr);
        return true;
    }
    if (in(kReelsManAnim, kReelsManAnimCount)) return art::PaintMan(c.cr, i);
    if (in(kReelsCandle, kReelsCandleCount)) return art::PaintCandle(c.cr, i - kReelsCandle);
    if (i == kReelsReelFrame) {
        Ramka(c);
        return true;
    }
    if (i == kReelsClearReel) {
        ReelBackground(c, 0);
        return true;
    }
    if (i == kReelsBorderReel) {
        BorderReel(c);
        return true;
    }
    if (i == kReelsSmallClearReel) {
        ReelBackground(c, 5);
        return true;
    }
    if (in(kReelsRotateReel, kReelsRotateReelCount)) {
        RotateReel(c, i - kReelsRotateReel);
        return true;
    }
    if (in(kReelsFireBottle, kReelsFireBottleCount)) return art::PaintFireBottle(c.cr, i - kReelsFireBottle);
    if (i >= kReelsBonusTab && i <= kReelsDraw) return art::PaintMessage(c.cr, i, c.w, c.h);
    if (in(kReelsBonElAnim, kReelsBonElAnimCount)) return art::PaintBonusCell(c.cr, i - kReelsBonElAnim);
    if (i == kReelsBanner) return art::PaintBanner(c.cr);
    return false;
}

}  // namespace korvath::gen
