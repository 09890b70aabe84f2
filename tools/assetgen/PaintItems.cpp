// The reel symbols in their three rows. The middle row shows the symbol at
// full height; the top and bottom rows squeeze it onto the curve of the reel
// cylinder (more towards the outer edge) and shade it like the reel.
#include <algorithm>
#include <cmath>

#include "tools/assetgen/ArtReels.h"
#include "tools/assetgen/Painter.h"

namespace korvath::gen {

namespace {

// Maps the 98x104 symbol onto reel rows [y0, y0 + h) of the cylinder.
art::Image OnCylinder(const art::Image& src, double y0, int h) {
    art::Image out;
    out.w = src.w;
    out.h = h;
    out.px.assign(size_t(out.w) * h, 0);
    const double s0 = art::StripAt(y0), s1 = art::StripAt(y0 + h);
    for (int y = 0; y < h; ++y) {
        const double ry = y0 + y + 0.5;
        // half cylinder, half plain squeeze: the outer rows stay readable
        const double cyl = (art::StripAt(ry) - s0) / (s1 - s0), lin = (ry - y0) / h;
        const double v = src.h * (0.6 * cyl + 0.4 * lin) - 0.5;
        const int v0 = std::clamp(int(std::floor(v)), 0, src.h - 1);
        const int v1 = std::min(v0 + 1, src.h - 1);
        const double t = std::clamp(v - v0, 0.0, 1.0);
        const double shade = art::ReelShade(ry);
        for (int x = 0; x < out.w; ++x) {
            const uint32_t a = src.px[size_t(v0) * src.w + x], b = src.px[size_t(v1) * src.w + x];
            uint32_t res = 0;
            for (int c = 0; c < 4; ++c) {
                const double ca = (a >> (8 * c)) & 255, cb = (b >> (8 * c)) & 255;
                double val = ca + (cb - ca) * t;
                if (c < 3) val *= shade;
                res |= uint32_t(std::clamp(std::lround(val), 0L, 255L)) << (8 * c);
            }
            out.px[size_t(y) * out.w + x] = res;
        }
    }
    return out;
}

}  // namespace

bool PaintItems(Canvas& c) {
    const int s = c.index % 11;
    const int row = c.index / 11;
    const art::Image& sym = art::SymbolImage(s);
    // rows of the reel window covered by the cell at rest (reel window top = screen y 105)
    const double y0 = row == 0 ? 3 : row == 1 ? 75 : 187;
    art::PutImage(c.cr, OnCylinder(sym, y0, c.h), 0, 0);
    return true;
}

}  // namespace korvath::gen
