// Little-endian fields of the picture and sound files.
#pragma once

#include <cstdint>
#include <vector>

namespace korvath {

inline uint16_t LoadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t LoadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

inline void StoreU16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}
inline void StoreU32(std::vector<uint8_t>& v, uint32_t x) {
    StoreU16(v, x & 0xFFFF);
    StoreU16(v, x >> 16);
}

}  // namespace korvath
