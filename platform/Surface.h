// The 640x480 RGB565 back surface and the picture operations on it. Shared by
// the window and by the headless twin, so both draw the same pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Assets.h"

namespace korvath {

class Surface {
public:
    explicit Surface(std::shared_ptr<const Assets> assets);

    void Draw(ImageList list, int index, int x, int y);
    void Stretch(ImageList list, int index, int left, int top, int right, int bottom);
    int Width(ImageList list, int index) const;
    void Text(int x, int y, std::string_view text);
    void Clear(uint16_t colour = 0);

    uint16_t* Pixels() { return pixels_; }
    const uint16_t* Pixels() const { return pixels_; }
    const Assets& assets() const { return *assets_; }

    // Writes the surface as a 24-bit PNG; false (with errno set) on failure.
    bool WritePng(const std::string& path) const;

private:
    std::shared_ptr<const Assets> assets_;
    alignas(64) uint16_t pixels_[kScreenWidth * kScreenHeight] = {};
};

}  // namespace korvath
