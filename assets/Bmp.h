// The cabinet's picture file format: uncompressed 24-bit BMP, bottom-up as
// the generator writes it (a top-down file reads as well).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace korvath {

// The pixel rows of a 24-bit BMP in memory: row y (top = 0) starts at
// Row(y), three bytes a pixel in the order blue, green, red.
struct BmpView {
    int Width = 0;
    int Height = 0;
    const uint8_t* First = nullptr;  // the row stored first in the file
    size_t Stride = 0;
    bool TopDown = false;
    const uint8_t* Row(int y) const { return First + Stride * static_cast<size_t>(TopDown ? y : Height - 1 - y); }
    // 0xRRGGBB of the pixel at x, y.
    uint32_t Rgb(int x, int y) const {
        const uint8_t* p = Row(y) + 3 * static_cast<size_t>(x);
        return static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
    }
};

// Reads the header of the BMP in data[0, size) into view (which points into
// data). False with `why`, what is wrong as the end of a sentence ("is not a
// BMP picture"), when it is no 24-bit uncompressed BMP of a sensible size or
// is cut short.
bool ParseBmp(const uint8_t* data, size_t size, BmpView& view, std::string& why);

// Serialises width x height pixels 0xRRGGBB (top row first) as an
// uncompressed bottom-up 24-bit BMP at 96 dpi.
std::vector<uint8_t> EncodeBmp(int width, int height, const uint32_t* rgb);

}  // namespace korvath
