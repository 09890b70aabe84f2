// The RGB565 back surface: picture copies, nearest-neighbour stretch,
// overlay and print text, and screenshots.
#include "platform/Surface.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/Png.h"

namespace korvath {
namespace {

using i64 = long long;

// Blends `colour` over `dst` by coverage a (1..255), channel by channel,
// rounding to the nearest level.
inline uint16_t Blend(uint16_t dst, uint16_t colour, unsigned a) {
    if (a >= 255) return colour;
    const unsigned na = 255 - a;
    auto mix = [a, na](unsigned d, unsigned c) {
        unsigned t = d * na + c * a + 127;  // < 65535: the shift form of t / 255 is exact
        return (t + 1 + (t >> 8)) >> 8;
    };
    const unsigned r = mix(dst >> 11, colour >> 11);
    const unsigned g = mix((dst >> 5) & 63, (colour >> 5) & 63);
    const unsigned b = mix(dst & 31, colour & 31);
    return static_cast<uint16_t>(r << 11 | g << 5 | b);
}

unsigned GlyphIndex(char ch) {
    unsigned c = static_cast<unsigned char>(ch);
    return (c < 32 || c > 126 ? '?' : c) - 32;
}

// Text at scale 1, the overlay's and the print font's case: clipped per glyph, one blend per
// covered pixel.
void TextUnscaled(uint16_t* pixels, const OverlayFont& f, const int* glyphWidth, i64 x, i64 y, std::string_view text,
                  uint16_t colour, int rowFirst, int rowEnd) {
    const int gy0 = static_cast<int>(std::clamp<i64>(rowFirst - y, 0, f.Height));
    const int gy1 = static_cast<int>(std::clamp<i64>(rowEnd - y, 0, f.Height));
    if (gy0 >= gy1) return;
    i64 pen = x;
    for (char ch : text) {
        if (pen >= kScreenWidth) break;
        const unsigned g = GlyphIndex(ch);
        const int gx0 = static_cast<int>(std::clamp<i64>(-pen, 0, glyphWidth[g]));
        const int gx1 = static_cast<int>(std::clamp<i64>(kScreenWidth - pen, 0, glyphWidth[g]));
        const uint8_t* strip = f.Coverage.data() + f.X[g];
        for (int gy = gy0; gx0 < gx1 && gy < gy1; ++gy) {
            const uint8_t* cov = strip + static_cast<size_t>(gy) * f.StripWidth;
            const i64 base = (y + gy) * kScreenWidth + pen;  // + gx0 is on the surface
            for (int gx = gx0; gx < gx1; ++gx)
                if (const unsigned a = cov[gx]) pixels[base + gx] = Blend(pixels[base + gx], colour, a);
        }
        pen += f.Advance[g];
    }
}

// A glyph runs from its start column to the next glyph's start (or the
// strip's end); glyphs sharing a start column take at most their advance.
void GlyphWidths(const OverlayFont& f, int* glyphWidth) {
    for (int g = 0; g < 95; ++g) {
        int end = f.StripWidth;
        bool shared = false;
        for (int j = 0; j < 95; ++j) {
            if (j == g) continue;
            if (f.X[j] > f.X[g]) end = std::min(end, f.X[j]);
            if (f.X[j] == f.X[g]) shared = true;
        }
        glyphWidth[g] = shared ? std::min(end - f.X[g], f.Advance[g]) : end - f.X[g];
        glyphWidth[g] = std::max(0, glyphWidth[g]);
    }
}

}  // namespace

Surface::Surface(std::shared_ptr<const Assets> assets) : assets_(std::move(assets)) {
    if (!assets_) return;
    GlyphWidths(assets_->Font, glyphWidth_);
    GlyphWidths(assets_->PrintFont, printGlyphWidth_);
}

const Picture* Surface::Find(ImageList list, int index) const {
    int l = static_cast<int>(list);
    if (!assets_ || l < 0 || l >= kImageListCount) return nullptr;
    const std::vector<Picture>& items = assets_->Lists[l];
    if (index < 0 || static_cast<size_t>(index) >= items.size()) return nullptr;
    const Picture& p = items[static_cast<size_t>(index)];
    if (p.Width <= 0 || p.Height <= 0) return nullptr;
    return &p;
}

int Surface::Width(ImageList list, int index) const {
    const Picture* p = Find(list, index);
    return p ? p->Width : 0;
}

void Surface::Draw(ImageList list, int index, int x, int y) {
    const Picture* p = Find(list, index);
    if (!p) return;
    // Visible part of the picture, in picture coordinates.
    const i64 lx0 = std::max<i64>(0, -static_cast<i64>(x));
    const i64 lx1 = std::min<i64>(p->Width, kScreenWidth - static_cast<i64>(x));
    const i64 ly0 = std::max<i64>(0, clipFirst_ - static_cast<i64>(y));
    const i64 ly1 = std::min<i64>(p->Height, clipEnd_ - static_cast<i64>(y));
    if (lx0 >= lx1 || ly0 >= ly1) return;
    const int x0 = static_cast<int>(lx0), x1 = static_cast<int>(lx1);
    const int y0 = static_cast<int>(ly0), y1 = static_cast<int>(ly1);
    for (int py = y0; py < y1; ++py) {
        // Picture column c lands at row[x + c].
        uint16_t* row = pixels_ + static_cast<size_t>(y + py) * kScreenWidth;
        const uint16_t* src = p->Pixels.data() + static_cast<size_t>(py) * p->Width;
        if (!p->Transparent) {
            std::memcpy(row + (x + x0), src + x0, static_cast<size_t>(x1 - x0) * sizeof(uint16_t));
            continue;
        }
        const Span* s = p->Spans.data() + p->RowSpans[static_cast<size_t>(py)];
        const Span* end = p->Spans.data() + p->RowSpans[static_cast<size_t>(py) + 1];
        for (; s != end && s->Start < x1; ++s) {
            int a = std::max<int>(s->Start, x0);
            int b = std::min<int>(s->Start + s->Length, x1);
            if (a < b) std::memcpy(row + (x + a), src + a, static_cast<size_t>(b - a) * sizeof(uint16_t));
        }
    }
}

void Surface::Stretch(ImageList list, int index, int left, int top, int right, int bottom) {
    const Picture* p = Find(list, index);
    if (!p) return;
    const i64 l = left, t = top, r = right, b = bottom;
    if (r <= l || b <= t) return;
    const i64 dw = r - l, dh = b - t;
    const int cx0 = static_cast<int>(std::max<i64>(l, 0)), cx1 = static_cast<int>(std::min<i64>(r, kScreenWidth));
    const int cy0 = static_cast<int>(std::max<i64>(t, clipFirst_)), cy1 = static_cast<int>(std::min<i64>(b, clipEnd_));
    if (cx0 >= cx1 || cy0 >= cy1) return;
    // Each destination pixel takes the source pixel under its centre.
    int column[kScreenWidth];
    for (int dx = cx0; dx < cx1; ++dx) column[dx - cx0] = static_cast<int>(((dx - l) * 2 + 1) * p->Width / (2 * dw));
    const int n = cx1 - cx0;
    for (int dy = cy0; dy < cy1; ++dy) {
        const size_t sy = static_cast<size_t>(((dy - t) * 2 + 1) * p->Height / (2 * dh));
        const uint16_t* src = p->Pixels.data() + sy * p->Width;
        uint16_t* dst = pixels_ + static_cast<size_t>(dy) * kScreenWidth + cx0;
        if (!p->Transparent) {
            for (int i = 0; i < n; ++i) dst[i] = src[column[i]];
        } else {
            const uint8_t* o = p->Opaque.data() + sy * p->Width;
            for (int i = 0; i < n; ++i)
                if (o[column[i]]) dst[i] = src[column[i]];
        }
    }
}

int Surface::TextWidth(std::string_view text) const {
    if (!assets_) return 0;
    int w = 0;
    for (char ch : text) w += assets_->Font.Advance[GlyphIndex(ch)];
    return w;
}

void Surface::Text(int x, int y, std::string_view text, int scale, uint16_t colour) {
    if (!assets_ || scale < 1) return;
    const OverlayFont& f = assets_->Font;
    if (f.Height <= 0 || f.Coverage.empty()) return;
    if (scale == 1) {
        TextUnscaled(pixels_, f, glyphWidth_, x, y, text, colour, clipFirst_, clipEnd_);
        return;
    }
    // Rows of the strip that land on the surface (all glyphs share them).
    const i64 top = y;
    // A glyph pixel covers scale x scale surface pixels; the first visible
    // one may be cut by the edge.
    const int gy0 = static_cast<int>(std::clamp<i64>(top < 0 ? -top / scale : 0, 0, f.Height));
    const int gy1 = static_cast<int>(std::clamp<i64>((kScreenHeight - top + scale - 1) / scale, 0, f.Height));
    i64 pen = x;
    for (char ch : text) {
        if (pen >= kScreenWidth || gy0 >= gy1) break;
        const int g = static_cast<int>(GlyphIndex(ch));
        const int gx0 = static_cast<int>(std::clamp<i64>(pen < 0 ? -pen / scale : 0, 0, glyphWidth_[g]));
        const int gx1 = static_cast<int>(std::clamp<i64>((kScreenWidth - pen + scale - 1) / scale, 0, glyphWidth_[g]));
        for (int gy = gy0; gy < gy1; ++gy) {
            const uint8_t* cov = f.Coverage.data() + static_cast<size_t>(gy) * f.StripWidth + f.X[g];
            for (int gx = gx0; gx < gx1; ++gx) {
                const unsigned a = cov[gx];
                if (!a) continue;
                for (int sy = 0; sy < scale; ++sy) {
                    const i64 py = top + static_cast<i64>(gy) * scale + sy;
                    if (py < clipFirst_) continue;
                    if (py >= clipEnd_) break;
                    uint16_t* row = pixels_ + py * kScreenWidth;
                    for (int sx = 0; sx < scale; ++sx) {
                        const i64 px = pen + static_cast<i64>(gx) * scale + sx;
                        if (px < 0) continue;
                        if (px >= kScreenWidth) break;
                        row[px] = Blend(row[px], colour, a);
                    }
                }
            }
        }
        pen += static_cast<i64>(f.Advance[g]) * scale;
    }
}

int Surface::PrintWidth(std::string_view text) const {
    if (!assets_) return 0;
    int w = 0;
    for (char ch : text) w += assets_->PrintFont.Advance[GlyphIndex(ch)];
    return w;
}

void Surface::Print(int x, int y, std::string_view text, uint16_t colour) {
    if (!assets_) return;
    const OverlayFont& f = assets_->PrintFont;
    if (f.Height <= 0 || f.Coverage.empty()) return;
    TextUnscaled(pixels_, f, printGlyphWidth_, x, y, text, colour, clipFirst_, clipEnd_);
}

void Surface::Clear(uint16_t colour) {
    std::fill(pixels_ + static_cast<size_t>(clipFirst_) * kScreenWidth, pixels_ + static_cast<size_t>(clipEnd_) * kScreenWidth,
              colour);
}

void Surface::ClipRows(int first, int end) {
    clipFirst_ = std::clamp(first, 0, kScreenHeight);
    clipEnd_ = std::clamp(end, clipFirst_, kScreenHeight);
}

void Surface::FillRect(int left, int top, int right, int bottom, uint16_t colour) {
    const int l = std::max(left, 0), r = std::min(right, kScreenWidth);
    const int t = std::max(top, clipFirst_), b = std::min(bottom, clipEnd_);
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x) pixels_[static_cast<size_t>(y) * kScreenWidth + x] = colour;
}

void Surface::Shade(int left, int top, int right, int bottom) {
    const int l = std::max(left, 0), r = std::min(right, kScreenWidth);
    const int t = std::max(top, clipFirst_), b = std::min(bottom, clipEnd_);
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x) {
            uint16_t& p = pixels_[static_cast<size_t>(y) * kScreenWidth + x];
            p = static_cast<uint16_t>((p >> 2) & 0x39E7);  // a quarter of each channel
        }
}

bool Surface::WritePng(const std::string& path) const {
    std::vector<uint8_t> png = EncodePng(pixels_, kScreenWidth, kScreenHeight);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    int e = errno;
    if (std::fclose(f) != 0) {
        ok = false;
        e = errno;
    }
    errno = e;
    return ok;
}

}  // namespace korvath
