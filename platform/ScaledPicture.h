// The 640x480 RGB565 frame as a window of any size shows it: XRGB8888 at
// the window's size, the frame 4:3 in the middle between black bars, placed
// and sampled as SDL's renderer does with a logical size: bilinear between
// texel centres with the edges clamped, or nearest for a sharp scale. Only
// the rows that the changed runs of frame rows reach are scaled again.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Platform.h"
#include "platform/RowBands.h"

namespace korvath {

class ScaledPicture {
public:
    struct Box {
        int X = 0, Y = 0, W = 0, H = 0;
    };

    // A new size: all black, and every row of the next frame is scaled.
    void Resize(int width, int height, bool smooth);

    // The frame's rows `changed` changed: they are converted and scaled;
    // returns the picture rows that changed with them (every row after
    // Resize). A picture row mixes two frame rows, so the picture rows of
    // runs a row or two apart may touch: they come back as one run.
    RowBands Update(const uint16_t* pixels, const RowBands& changed);
    RowBands Update(const uint16_t* pixels, int first, int end) { return Update(pixels, RowBands(first, end)); }

    int Width() const { return width_; }
    int Height() const { return height_; }
    const uint32_t* Pixels() const { return picture_.data(); }
    const uint32_t* Row(int y) const { return picture_.data() + static_cast<size_t>(y) * width_; }
    // Where the frame lies in the picture.
    Box Frame() const { return frame_; }

private:
    // A destination pixel of one axis: the source samples A and B and the
    // weight of B in 256ths.
    struct Tap {
        int A = 0, B = 0;
        uint32_t W = 0;
    };
    static std::vector<Tap> Taps(int source, int destination, bool smooth);

    std::vector<uint32_t> picture_;
    std::vector<uint32_t> wide_;  // each frame row scaled across, XRGB8888
    std::vector<uint32_t> expanded_;  // one frame row widened to XRGB8888
    std::vector<Tap> columns_, rows_;
    int width_ = 0, height_ = 0;
    Box frame_;
    bool whole_ = true;  // the next update scales every row
};

}  // namespace korvath
