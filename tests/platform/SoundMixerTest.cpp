// The mix without an audio device: one copy at its level, overlaps summed,
// and no output sample beyond the ceiling however many copies sound at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/SoundMixer.h"

namespace korvath {
namespace {

// Sound 0: 0.1 s square wave at full 8-bit scale (0 and 255); sound 1: the
// same at half scale (64 and 192), looped.
std::vector<Sound> Sounds() {
    std::vector<Sound> s(2);
    for (int i = 0; i < 2205; ++i) {
        s[0].Samples.push_back((i / 10) % 2 ? 255 : 0);
        s[1].Samples.push_back((i / 10) % 2 ? 192 : 64);
    }
    s[1].Looped = true;
    return s;
}

// The left channel of `frames` frames; checks that both channels agree.
std::vector<int16_t> MixFrames(SoundMixer& m, size_t frames) {
    std::vector<int16_t> out(2 * frames, 12345);
    m.Mix(out.data(), frames);
    std::vector<int16_t> left(frames);
    for (size_t f = 0; f < frames; ++f) {
        EXPECT_EQ(out[2 * f], out[2 * f + 1]) << f;
        left[f] = out[2 * f];
    }
    return left;
}

int Peak(const std::vector<int16_t>& s) {
    int p = 0;
    for (int16_t v : s) p = std::max(p, std::abs(static_cast<int>(v)));
    return p;
}

TEST(SoundMixer, OneCopyAtItsLevelThenSilence) {
    SoundMixer m(Sounds());
    m.Play(1);
    m.Stop(1);
    EXPECT_EQ(Peak(MixFrames(m, 1000)), 0) << "stopped before it sounded";
    m.Play(0);
    std::vector<int16_t> out = MixFrames(m, 3000);
    // 255 and 0 of 8 bits: +127 and -128 times 256, with the headroom.
    const int high = static_cast<int>(127 * 256 * SoundMixer::kHeadroom);
    const int low = static_cast<int>(-128 * 256 * SoundMixer::kHeadroom);
    for (size_t f = 0; f < 2205; ++f) ASSERT_EQ(out[f], (f / 10) % 2 ? high : low) << f;
    for (size_t f = 2205; f < out.size(); ++f) ASSERT_EQ(out[f], 0) << f;
    EXPECT_EQ(m.Playing(), 0);
}

TEST(SoundMixer, OverlapsNeverPassTheCeilingAndTheLevelComesBack) {
    // Copies of full-scale sounds started in a burst, as ten bills are: their
    // sum is many times full scale.
    for (int copies : {2, 3, 10, 40}) {
        SoundMixer m(Sounds());
        std::vector<int16_t> out;
        for (int i = 0; i < copies; ++i) {
            m.Play(0);
            std::vector<int16_t> part = MixFrames(m, 60);
            out.insert(out.end(), part.begin(), part.end());
        }
        std::vector<int16_t> rest = MixFrames(m, 22050);
        out.insert(out.end(), rest.begin(), rest.end());
        EXPECT_LE(Peak(out), SoundMixer::kCeiling) << copies << " copies";
        EXPECT_GE(Peak(out), SoundMixer::kCeiling * 9 / 10) << copies << " copies: the limiter keeps the level up";
        // Half a second later one copy has its own level again.
        m.Play(0);
        EXPECT_NEAR(Peak(MixFrames(m, 2205)), 128 * 256 * SoundMixer::kHeadroom, 2) << copies << " copies";
    }
}

TEST(SoundMixer, LoopedSoundRestartsInsteadOfDoubling) {
    SoundMixer m(Sounds());
    m.Play(1);
    MixFrames(m, 1000);
    m.Play(1);
    EXPECT_EQ(m.Playing(), 1);
    std::vector<int16_t> out = MixFrames(m, 10000);  // past several repeats
    EXPECT_EQ(Peak(out), static_cast<int>(64 * 256 * SoundMixer::kHeadroom));
    EXPECT_NE(out.back(), 0);
    m.Stop(1);
    EXPECT_EQ(Peak(MixFrames(m, 100)), 0);
}

}  // namespace
}  // namespace korvath
