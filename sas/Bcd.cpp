#include "sas/Bcd.h"

namespace korvath::sas {

void EncodeBcd(uint64_t value, uint8_t* out, size_t bytes) {
    for (size_t i = bytes; i-- > 0;) {
        uint8_t low = static_cast<uint8_t>(value % 10);
        value /= 10;
        uint8_t high = static_cast<uint8_t>(value % 10);
        value /= 10;
        out[i] = static_cast<uint8_t>((high << 4) | low);
    }
}

void AppendBcd(std::vector<uint8_t>& out, uint64_t value, size_t bytes) {
    size_t at = out.size();
    out.resize(at + bytes);
    EncodeBcd(value, out.data() + at, bytes);
}

std::optional<uint64_t> DecodeBcd(const uint8_t* in, size_t bytes) {
    if (bytes > 9) return std::nullopt;
    uint64_t value = 0;
    for (size_t i = 0; i < bytes; ++i) {
        unsigned high = in[i] >> 4, low = in[i] & 0x0F;
        if (high > 9 || low > 9) return std::nullopt;
        value = value * 100 + high * 10 + low;
    }
    return value;
}

}  // namespace korvath::sas
