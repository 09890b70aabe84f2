// The cabinet's sound file format: RIFF WAVE, PCM, mono, unsigned 8 bit, at
// kWaveRate. The generator writes it; the platform and the contact sheet
// read it (and the generator reads the 16-bit speech of espeak-ng).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace korvath {

// Serialises unsigned 8-bit mono samples as a RIFF WAVE file at kWaveRate.
std::vector<uint8_t> EncodeWav(const std::vector<uint8_t>& samples);

// A RIFF WAVE file in memory, its chunks walked in order up to the end or
// to the first chunk that runs past the end (CutShort).
struct WaveView {
    bool HaveFormat = false;  // a "fmt " chunk came before the end or the cut
    uint16_t Format = 0, Channels = 0, Bits = 0;
    uint32_t Rate = 0;
    const uint8_t* Samples = nullptr;  // of the last "data" chunk; null: none
    size_t Bytes = 0;
    bool CutShort = false;
};

// Reads the chunks of the WAVE file in data[0, size) into view (which
// points into data). False with `why`, what is wrong as the end of a
// sentence, when it is no RIFF WAVE file or its format chunk is damaged;
// a format the caller cannot play is for the caller to refuse.
bool ParseWave(const uint8_t* data, size_t size, WaveView& view, std::string& why);

}  // namespace korvath
