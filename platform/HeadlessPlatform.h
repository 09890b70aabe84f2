// The in-memory twin of the window: the same drawing into an off-screen
// surface, no window, no audio. Used by the headless runner and the tests.
#pragma once

#include <memory>

#include "core/Platform.h"
#include "platform/Surface.h"

namespace korvath {

class HeadlessPlatform : public Platform {
public:
    explicit HeadlessPlatform(std::shared_ptr<const Assets> assets);

    bool CanDraw() override { return true; }
    void Draw(ImageList list, int index, int x, int y) override;
    void Stretch(ImageList list, int index, int left, int top, int right, int bottom) override;
    int Width(ImageList list, int index) override;
    void Play(int) override {}
    void Stop(int) override {}
    void Text(int x, int y, std::string_view text) override;
    void Print(int x, int y, std::string_view text, uint32_t rgb) override;
    int PrintWidth(std::string_view text) override;
    void Shade(int l, int t, int r, int b) override { surface_.Shade(l, t, r, b); }
    int FrameRate() override { return kFrameRate; }
    void Flip() override {}

    Surface& surface() { return surface_; }

private:
    Surface surface_;
    static constexpr int kFrameRate = 37;
};

// Draws nothing, plays nothing, CanDraw false; Width from the catalogue.
// For running machines without a screen (the simulator).
class NullPlatform : public Platform {
public:
    bool CanDraw() override { return false; }
    void Draw(ImageList, int, int, int) override {}
    void Stretch(ImageList, int, int, int, int, int) override {}
    int Width(ImageList list, int index) override;
    void Play(int) override {}
    void Stop(int) override {}
    void Text(int, int, std::string_view) override {}
    void Print(int, int, std::string_view, uint32_t) override {}
    int PrintWidth(std::string_view) override { return 0; }
    int FrameRate() override { return 0; }
    void Flip() override {}
};

}  // namespace korvath
