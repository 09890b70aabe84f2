// The cabinet's mix: full-precision sum, headroom and a limiter.
#include "platform/SoundMixer.h"

#include <algorithm>
#include <cmath>

namespace korvath {

namespace {
// The limiter's gain recovers towards 1 with a time constant of 50 ms.
const float kRelease = 1.0f - std::exp(-1.0f / (0.05f * kWaveRate));
}  // namespace

SoundMixer::SoundMixer(const std::vector<Sound>& sounds) {
    samples_.resize(sounds.size());
    looped_.resize(sounds.size());
    for (size_t i = 0; i < sounds.size(); ++i) {
        looped_[i] = sounds[i].Looped;
        samples_[i].reserve(sounds[i].Samples.size());
        for (uint8_t s : sounds[i].Samples) samples_[i].push_back(static_cast<int16_t>((s - 128) * 256));
    }
}

void SoundMixer::Play(int index) {
    if (index < 0 || static_cast<size_t>(index) >= samples_.size() || samples_[static_cast<size_t>(index)].empty())
        return;
    const bool looped = looped_[static_cast<size_t>(index)];
    std::vector<int> halt;
    const int channel = book_.Acquire(
        index, looped, [this](int c) { return static_cast<size_t>(c) < voices_.size() && voices_[c].sound >= 0; },
        halt);
    for (int c : halt) voices_[static_cast<size_t>(c)].sound = -1;
    if (static_cast<size_t>(channel) >= voices_.size()) voices_.resize(static_cast<size_t>(channel) + 1);
    voices_[static_cast<size_t>(channel)] = {index, 0, looped};
}

void SoundMixer::Stop(int index) {
    for (int c : book_.Release(index))
        if (static_cast<size_t>(c) < voices_.size()) voices_[static_cast<size_t>(c)].sound = -1;
}

int SoundMixer::Playing() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.sound >= 0; }));
}

void SoundMixer::Mix(int16_t* out, size_t frames) {
    sum_.assign(frames, 0);
    for (Voice& v : voices_) {
        if (v.sound < 0) continue;
        const std::vector<int16_t>& s = samples_[static_cast<size_t>(v.sound)];
        for (size_t f = 0; f < frames; ++f) {
            if (v.position >= s.size()) {
                if (!v.looped) {
                    v.sound = -1;
                    break;
                }
                v.position = 0;
            }
            sum_[f] += s[v.position++];
        }
        if (v.sound >= 0 && !v.looped && v.position >= s.size()) v.sound = -1;
    }
    for (size_t f = 0; f < frames; ++f) {
        const float x = static_cast<float>(sum_[f]) * kHeadroom;
        const float level = std::fabs(x);
        if (level * gain_ > kCeiling) gain_ = kCeiling / level;
        const int16_t y = static_cast<int16_t>(std::clamp(std::lround(x * gain_), -long{kCeiling}, long{kCeiling}));
        out[2 * f] = y;
        out[2 * f + 1] = y;
        gain_ += (1.0f - gain_) * kRelease;
    }
}

}  // namespace korvath
