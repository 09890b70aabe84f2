// A minimal PNG encoder for screenshots: 24-bit RGB, one IDAT of stored
// (uncompressed) deflate blocks. No compression library needed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvath {

// Encodes RGB565 pixels (row-major, width * height) as PNG file bytes.
std::vector<uint8_t> EncodePng(const uint16_t* pixels, int width, int height);

}  // namespace korvath
