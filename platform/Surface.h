// The 640x480 RGB565 back surface and the picture operations on it. Shared by
// the window and by the headless twin, so both draw the same pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Assets.h"

namespace korvath {

// The RGB565 value of a 0xRRGGBB colour.
constexpr uint16_t Rgb565(uint32_t rgb) {
    return static_cast<uint16_t>(((rgb >> 19) & 31) << 11 | ((rgb >> 10) & 63) << 5 | ((rgb >> 3) & 31));
}

class Surface {
public:
    explicit Surface(std::shared_ptr<const Assets> assets);

    void Draw(ImageList list, int index, int x, int y);
    void Stretch(ImageList list, int index, int left, int top, int right, int bottom);
    int Width(ImageList list, int index) const;
    // Overlay font text, top-left at (x, y); `scale` enlarges each glyph
    // pixel to scale x scale (progress screen), `colour` is RGB565.
    void Text(int x, int y, std::string_view text, int scale = 1, uint16_t colour = 0xFFFF);
    // Width in pixels of `text` in the overlay font at scale 1.
    int TextWidth(std::string_view text) const;
    // Print font text (the audit screens), top-left at (x, y), `colour`
    // RGB565; and the width of `text` in it.
    void Print(int x, int y, std::string_view text, uint16_t colour);
    int PrintWidth(std::string_view text) const;
    void Clear(uint16_t colour = 0);
    // Fills [left, right) x [top, bottom), clipped.
    void FillRect(int left, int top, int right, int bottom, uint16_t colour);
    // Darkens [left, right) x [top, bottom) to a quarter, clipped.
    void Shade(int left, int top, int right, int bottom);

    // Every operation above writes only rows [first, end) until the next
    // call (all rows at first): a frame drawn again in a few bands of rows
    // leaves the rows between as they stand.
    void ClipRows(int first, int end);
    void UnclipRows() { ClipRows(0, kScreenHeight); }

    uint16_t* Pixels() { return pixels_; }
    const uint16_t* Pixels() const { return pixels_; }
    const Assets& assets() const { return *assets_; }

    // Writes the surface as a 24-bit PNG; false (with errno set) on failure.
    bool WritePng(const std::string& path) const;

    // The picture of an item, null for a bad list or index.
    const Picture* Find(ImageList list, int index) const;

private:
    std::shared_ptr<const Assets> assets_;
    int glyphWidth_[95] = {};       // columns of each overlay glyph in the strip
    int printGlyphWidth_[95] = {};  // the same for the print font
    int clipFirst_ = 0, clipEnd_ = kScreenHeight;  // the rows written
    alignas(64) uint16_t pixels_[kScreenWidth * kScreenHeight] = {};
};

}  // namespace korvath
