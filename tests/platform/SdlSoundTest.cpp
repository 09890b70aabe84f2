// The sound output end to end: SDL's disk audio driver writes what the mixer
// plays into a file, so overlap, loops and stops can be heard in numbers.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "Fixtures.h"
#include "assets/Catalogue.h"
#include "platform/SoundMixer.h"
#include "platform/sdl/SdlPlatform.h"

namespace korvath::test {
namespace {

constexpr int kShort = 6;   // 0.1 s square wave, not looped
constexpr int kLooped = 11;  // 0.1 s square wave, looped

class SdlSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseOffscreenSdl("disk");
        setenv("SDL_DISKAUDIOFILE", dir.File("out.raw").c_str(), 1);
        auto a = std::make_shared<Assets>();
        a->Sounds.resize(kSoundCount);
        for (int i = 0; i < kSoundCount; ++i) {
            a->Sounds[i].Looped = i == kLooped;
            for (int s = 0; s < 2205; ++s) a->Sounds[i].Samples.push_back((s / 10) % 2 ? 192 : 64);
        }
        std::string error;
        platform = SdlPlatform::Open(a, error);
        ASSERT_TRUE(platform) << error;
        int rate = 0, channels = 0;
        Uint16 format = 0;
        ASSERT_TRUE(Mix_QuerySpec(&rate, &format, &channels));
        if (rate != kWaveRate || format != AUDIO_S16SYS || channels != 2)
            GTEST_SKIP() << "the disk driver chose " << rate << " Hz, format " << format << ", " << channels
                         << " channels";
    }
    void TearDown() override {
        ForgetOffscreenSdl();
        unsetenv("SDL_DISKAUDIOFILE");
    }

    // Closes the device and returns the left channel of everything played.
    std::vector<int16_t> Output() {
        platform.reset();
        std::ifstream in(dir.File("out.raw"), std::ios::binary);
        std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<int16_t> left(raw.size() / 4);
        for (size_t i = 0; i < left.size(); ++i) std::memcpy(&left[i], &raw[i * 4], 2);
        return left;
    }
    // One copy of the square wave (64 or 192 of 8 bits: half scale) with the
    // mix's headroom.
    static constexpr int kOneCopy = static_cast<int>(64 * 256 * SoundMixer::kHeadroom);
    static bool OneCopy(int16_t v) { return v == 0 || std::abs(v) == kOneCopy; }
    static int Sounding(const std::vector<int16_t>& s) {
        int n = 0;
        for (int16_t v : s) n += v != 0;
        return n;
    }

    TempDir dir;
    std::unique_ptr<SdlPlatform> platform;
};

TEST_F(SdlSoundTest, ASoundIsPlayedOnceAtItsRateAndLevel) {
    platform->Play(kShort);
    SDL_Delay(500);
    std::vector<int16_t> out = Output();
    EXPECT_EQ(Sounding(out), 2205);
    for (int16_t v : out) ASSERT_TRUE(OneCopy(v)) << v;
}

TEST_F(SdlSoundTest, PlayedAgainItOverlaps) {
    platform->Play(kShort);
    platform->Play(kShort);
    SDL_Delay(500);
    std::vector<int16_t> out = Output();
    int twice = 0;
    for (int16_t v : out) twice += std::abs(v) == 2 * kOneCopy;
    EXPECT_GT(twice, 1000);  // two copies at once
}

TEST_F(SdlSoundTest, ManyCopiesAtOnceDoNotClip) {
    for (int i = 0; i < 12; ++i) platform->Play(kShort);
    SDL_Delay(500);
    std::vector<int16_t> out = Output();
    int loud = 0, full = 0;
    for (int16_t v : out) {
        loud += std::abs(v) > 2 * kOneCopy;
        full += v >= 32767 || v <= -32768;
    }
    EXPECT_GT(loud, 1000) << "the copies sound together, louder than two";
    EXPECT_EQ(full, 0) << "no sample at full scale";
}

TEST_F(SdlSoundTest, LoopedSoundRepeatsRestartsAndStops) {
    platform->Play(kLooped);
    SDL_Delay(150);
    platform->Play(kLooped);  // restarts instead of doubling
    SDL_Delay(200);
    platform->Stop(kLooped);
    SDL_Delay(400);
    std::vector<int16_t> out = Output();
    EXPECT_GT(Sounding(out), 2205 * 2);  // longer than one playing
    for (int16_t v : out) ASSERT_TRUE(OneCopy(v)) << v;
    // Silent after the stop: the last 0.1 s carries nothing.
    ASSERT_GT(out.size(), 2205u);
    EXPECT_EQ(Sounding(std::vector<int16_t>(out.end() - 2205, out.end())), 0);
}

}  // namespace
}  // namespace korvath::test
