// A minimal PNG encoder for screenshots: 24-bit RGB, one IDAT of stored
// (uncompressed) deflate blocks. No compression library needed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvath {

// CRC-32 as PNG chunks use it.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
// Encodes RGB565 pixels (row-major, width * height) as PNG file bytes.
std::vector<uint8_t> EncodePng(const uint16_t* pixels, int width, int height);

}  // namespace korvath
