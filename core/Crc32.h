// CRC-32 (the polynomial of PNG, zip and Ethernet), for the PNG chunks and
// the state file's slots.
#pragma once

#include <cstddef>
#include <cstdint>

namespace korvath {

// CRC-32 of data, continuing from crc (0 to start).
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);

}  // namespace korvath
