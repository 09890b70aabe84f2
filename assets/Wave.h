// The cabinet's sound file format: RIFF WAVE, PCM, mono, unsigned 8 bit, at
// kWaveRate. The generator writes it; the window hands it to the mixer.
#pragma once

#include <cstdint>
#include <vector>

namespace korvath {

// Serialises unsigned 8-bit mono samples as a RIFF WAVE file at kWaveRate.
std::vector<uint8_t> EncodeWav(const std::vector<uint8_t>& samples);

}  // namespace korvath
