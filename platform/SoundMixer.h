// The cabinet's mix, kept apart from the audio device so it is unit-tested.
// Every playing copy of a sound is summed in full precision, given headroom
// and passed through a limiter, so overlapping sounds never clip: the output
// stays below kCeiling whatever plays at once. The limiter's gain drops at
// once to the level a loud frame needs and recovers over about 50 ms. The
// channel rules are the SoundBook's (overlapping copies, a looped sound
// restarted instead of doubled, a stop silences every copy).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Assets.h"
#include "platform/SoundBook.h"

namespace korvath {

class SoundMixer {
public:
    // One copy of a sound at full 8-bit scale peaks at 127 * 256 * kHeadroom.
    static constexpr float kHeadroom = 0.5f;
    static constexpr int kCeiling = 30000;  // highest magnitude of an output sample

    explicit SoundMixer(const std::vector<Sound>& sounds);

    void Play(int index);
    void Stop(int index);
    // Writes `frames` stereo frames (interleaved 16-bit, both channels alike)
    // and advances every playing copy by as much.
    void Mix(int16_t* out, size_t frames);
    // Copies now playing.
    int Playing() const;

private:
    struct Voice {
        int sound = -1;  // -1: free
        size_t position = 0;
        bool looped = false;
    };
    std::vector<std::vector<int16_t>> samples_;
    std::vector<bool> looped_;
    std::vector<Voice> voices_;  // one per SoundBook channel
    SoundBook book_;
    float gain_ = 1;             // the limiter's
    std::vector<int32_t> sum_;   // the frames of one Mix call
};

}  // namespace korvath
