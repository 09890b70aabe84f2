#include "assets/Wave.h"

#include <cstring>

#include "assets/Catalogue.h"
#include "assets/LittleEndian.h"

namespace korvath {

std::vector<uint8_t> EncodeWav(const std::vector<uint8_t>& samples) {
    const uint32_t n = static_cast<uint32_t>(samples.size());
    std::vector<uint8_t> v;
    v.reserve(44 + n + 1);
    auto tag = [&v](const char* t) {
        for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(t[i]));
    };
    tag("RIFF");
    StoreU32(v, 36 + n + (n & 1));
    tag("WAVE");
    tag("fmt ");
    StoreU32(v, 16);
    StoreU16(v, 1);  // PCM
    StoreU16(v, 1);  // mono
    StoreU32(v, kWaveRate);
    StoreU32(v, kWaveRate);  // bytes per second
    StoreU16(v, 1);          // block align
    StoreU16(v, 8);          // bits per sample
    tag("data");
    StoreU32(v, n);
    v.insert(v.end(), samples.begin(), samples.end());
    if (n & 1) v.push_back(128);  // chunks are padded to an even length
    return v;
}

bool ParseWave(const uint8_t* d, size_t size, WaveView& v, std::string& why) {
    v = WaveView{};
    if (size < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0) {
        why = "is not a RIFF WAVE sound";
        return false;
    }
    for (size_t at = 12; at + 8 <= size;) {
        const uint8_t* c = d + at;
        const size_t length = LoadU32(c + 4);
        const size_t body = at + 8;
        if (length > size - body) {
            v.CutShort = true;
            break;
        }
        if (std::memcmp(c, "fmt ", 4) == 0) {
            if (length < 16) {
                why = "has a damaged format chunk";
                return false;
            }
            v.HaveFormat = true;
            v.Format = LoadU16(c + 8);
            v.Channels = LoadU16(c + 10);
            v.Rate = LoadU32(c + 12);
            v.Bits = LoadU16(c + 22);
        } else if (std::memcmp(c, "data", 4) == 0) {
            v.Samples = d + body;
            v.Bytes = length;
        }
        at = body + length + (length & 1);
    }
    return true;
}

}  // namespace korvath
