#include "platform/ScaledPicture.h"

#include <algorithm>
#include <cmath>

namespace korvath {

namespace {

// RGB565 to XRGB8888 as the GL renderer widens its RGB565 texture on Mesa's
// software rasterizer (read back from it): v * 255 / max in single
// precision, cut down, so that 63 of green becomes 254.
constexpr uint8_t kFive[32] = {0,   8,   16,  24,  32,  41,  49,  57,  65,  74,  82,  90,  98,  106, 115, 123,
                               131, 139, 148, 156, 164, 172, 180, 189, 197, 205, 213, 222, 230, 238, 246, 255};
constexpr uint8_t kSix[64] = {0,   4,   8,   12,  16,  20,  24,  28,  32,  36,  40,  44,  48,  52,  56,  60,
                              64,  68,  72,  76,  80,  84,  88,  92,  97,  101, 105, 109, 113, 117, 121, 125,
                              129, 133, 137, 141, 145, 149, 153, 157, 161, 165, 169, 173, 177, 181, 185, 189,
                              194, 198, 202, 206, 210, 214, 218, 222, 226, 230, 234, 238, 242, 246, 250, 254};

uint32_t Expand(uint32_t p) {
    return uint32_t{kFive[p >> 11]} << 16 | uint32_t{kSix[(p >> 5) & 63]} << 8 | kFive[p & 31];
}

// a + (b - a) * w / 256 in each channel, rounded; w in 0..256.
uint32_t Mix(uint32_t a, uint32_t b, uint32_t w) {
    const uint32_t v = 256 - w;
    const uint32_t rb = (((a & 0xFF00FF) * v + (b & 0xFF00FF) * w + 0x800080) >> 8) & 0xFF00FF;
    const uint32_t g = (((a & 0xFF00) * v + (b & 0xFF00) * w + 0x8000) >> 8) & 0xFF00;
    return rb | g;
}

}  // namespace

std::vector<ScaledPicture::Tap> ScaledPicture::Taps(int source, int destination, bool smooth) {
    std::vector<Tap> taps(static_cast<size_t>(destination));
    const double step = static_cast<double>(source) / destination;
    for (int i = 0; i < destination; ++i) {
        Tap& t = taps[static_cast<size_t>(i)];
        const double at = (i + 0.5) * step;  // in source pixels, from the left edge
        if (!smooth) {
            t.A = t.B = std::min(source - 1, static_cast<int>(at));
            continue;
        }
        const double u = at - 0.5;  // from the first texel's centre
        const double whole = std::floor(u);
        t.A = std::clamp(static_cast<int>(whole), 0, source - 1);
        t.B = std::clamp(static_cast<int>(whole) + 1, 0, source - 1);
        // In 256ths, rounded, as the GL rasterizer weighs (read back from it).
        t.W = static_cast<uint32_t>((u - whole) * 256 + 0.5);
    }
    return taps;
}

void ScaledPicture::Resize(int width, int height, bool smooth) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    // As SDL_RenderSetLogicalSize: the scale that fits, the other side
    // rounded down, centred.
    const double want = static_cast<double>(kScreenWidth) / kScreenHeight;
    const double real = static_cast<double>(width_) / height_;
    if (std::fabs(want - real) < 0.0001) {
        frame_ = {0, 0, width_, height_};
    } else if (want > real) {
        const int h = static_cast<int>(std::floor(kScreenHeight * (static_cast<double>(width_) / kScreenWidth)));
        frame_ = {0, (height_ - h) / 2, width_, h};
    } else {
        const int w = static_cast<int>(std::floor(kScreenWidth * (static_cast<double>(height_) / kScreenHeight)));
        frame_ = {(width_ - w) / 2, 0, w, height_};
    }
    picture_.assign(static_cast<size_t>(width_) * height_, 0);
    wide_.assign(static_cast<size_t>(frame_.W) * kScreenHeight, 0);
    columns_ = Taps(kScreenWidth, frame_.W, smooth);
    rows_ = Taps(kScreenHeight, frame_.H, smooth);
    whole_ = true;
}

RowBands ScaledPicture::Update(const uint16_t* pixels, const RowBands& changed) {
    RowBands source;
    if (whole_)
        source.Add(0, kScreenHeight);
    else
        for (const RowBands::Band& b : changed) source.Add(std::max(b.First, 0), std::min(b.End, kScreenHeight));
    if (source.Empty() || picture_.empty()) return {};
    const int w = frame_.W;
    expanded_.resize(kScreenWidth);
    for (const RowBands::Band& band : source)
        for (int y = band.First; y < band.End; ++y) {
            const uint16_t* from = pixels + static_cast<size_t>(y) * kScreenWidth;
            for (int x = 0; x < kScreenWidth; ++x) expanded_[static_cast<size_t>(x)] = Expand(from[x]);
            uint32_t* to = wide_.data() + static_cast<size_t>(y) * w;
            for (int x = 0; x < w; ++x) {
                const Tap& t = columns_[static_cast<size_t>(x)];
                to[x] = Mix(expanded_[static_cast<size_t>(t.A)], expanded_[static_cast<size_t>(t.B)], t.W);
            }
        }
    RowBands rows;
    for (int y = 0; y < frame_.H; ++y) {
        const Tap& t = rows_[static_cast<size_t>(y)];
        const bool reached = source.Holds(t.A) || (t.W > 0 && source.Holds(t.B));
        if (!reached) continue;
        rows.Add(frame_.Y + y, frame_.Y + y + 1);
        const uint32_t* a = wide_.data() + static_cast<size_t>(t.A) * w;
        const uint32_t* b = wide_.data() + static_cast<size_t>(t.B) * w;
        uint32_t* to = picture_.data() + static_cast<size_t>(frame_.Y + y) * width_ + frame_.X;
        for (int x = 0; x < w; ++x) to[x] = Mix(a[x], b[x], t.W);
    }
    if (whole_) {
        whole_ = false;
        return RowBands(0, height_);
    }
    return rows;
}

}  // namespace korvath
