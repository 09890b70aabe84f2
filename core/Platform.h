// The game's only door to the outside world.
//
// Game code never touches SDL, files or the clock directly: every picture it
// places, every sound it starts or stops goes through this small interface.
// The window implementation (SdlPlatform), the in-memory twin used by the
// headless runner and the tests (HeadlessPlatform), and the recording fakes
// of the tests all implement it.
#pragma once

#include <cstdint>
#include <string_view>

#include "assets/Catalogue.h"

namespace korvath {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

class Platform {
public:
    virtual ~Platform() = default;

    // False while the surface cannot be drawn on (window minimised, screen
    // mode being switched); the frame loop then skips all drawing.
    virtual bool CanDraw() = 0;

    // Places the picture's top-left corner at (x, y), clipped to the surface,
    // without the pixels of its transparent colour. An item without a picture
    // (or an index outside the list) draws nothing.
    virtual void Draw(ImageList list, int index, int x, int y) = 0;

    // Scales the picture into the rectangle [left, right) x [top, bottom).
    virtual void Stretch(ImageList list, int index, int left, int top, int right, int bottom) = 0;

    // Width of the item's picture in pixels (0 for an item without one).
    virtual int Width(ImageList list, int index) = 0;

    // Starts sound `index` without waiting. A non-looped sound played again
    // overlaps the running copy; a looped one restarts from its beginning.
    virtual void Play(int index) = 0;

    // Silences every playing of sound `index`.
    virtual void Stop(int index) = 0;

    // Test overlay text: Liberation Sans 8 pt (Arial metrics), white, no
    // background, top-left corner at (x, y).
    virtual void Text(int x, int y, std::string_view text) = 0;

    // The audit screens' text: DejaVu Sans Mono 12 px, every glyph the same
    // advance, in colour `rgb` (0xRRGGBB), no background, top-left corner at
    // (x, y).
    virtual void Print(int x, int y, std::string_view text, uint32_t rgb) = 0;

    // Width of `text` in pixels in the font of Print.
    virtual int PrintWidth(std::string_view text) = 0;

    // Darkens the rectangle [left, right) x [top, bottom), behind text that
    // must be read; a platform without pixels does nothing.
    virtual void Shade(int left, int top, int right, int bottom) { (void)left, (void)top, (void)right, (void)bottom; }

    // Frame timer calls counted in the last second.
    virtual int FrameRate() = 0;

    // Shows the finished back surface (end of every drawn frame).
    virtual void Flip() = 0;
};

}  // namespace korvath
