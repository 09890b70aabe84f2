#include "assets/Wave.h"

#include "assets/Catalogue.h"

namespace korvath {

namespace {

void Put16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}

void Put32(std::vector<uint8_t>& v, uint32_t x) {
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}

}  // namespace

std::vector<uint8_t> EncodeWav(const std::vector<uint8_t>& samples) {
    const uint32_t n = static_cast<uint32_t>(samples.size());
    std::vector<uint8_t> v;
    v.reserve(44 + n + 1);
    auto tag = [&v](const char* t) {
        for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(t[i]));
    };
    tag("RIFF");
    Put32(v, 36 + n + (n & 1));
    tag("WAVE");
    tag("fmt ");
    Put32(v, 16);
    Put16(v, 1);  // PCM
    Put16(v, 1);  // mono
    Put32(v, kWaveRate);
    Put32(v, kWaveRate);  // bytes per second
    Put16(v, 1);          // block align
    Put16(v, 8);          // bits per sample
    tag("data");
    Put32(v, n);
    v.insert(v.end(), samples.begin(), samples.end());
    if (n & 1) v.push_back(128);  // chunks are padded to an even length
    return v;
}

}  // namespace korvath
