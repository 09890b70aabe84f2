#include "platform/SdlSound.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cstdio>

#include "assets/Catalogue.h"
#include "platform/QuietStderr.h"

namespace korvath {
namespace {

void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// The samples as a RIFF WAVE file in memory, for the mixer to convert.
std::vector<uint8_t> WaveFile(const std::vector<uint8_t>& samples) {
    std::vector<uint8_t> b;
    b.reserve(44 + samples.size() + 1);
    auto tag = [&b](const char* t) { b.insert(b.end(), t, t + 4); };
    tag("RIFF");
    Put32(b, static_cast<uint32_t>(36 + samples.size() + (samples.size() & 1)));
    tag("WAVE");
    tag("fmt ");
    Put32(b, 16);
    Put16(b, 1);  // PCM
    Put16(b, 1);  // mono
    Put32(b, kWaveRate);
    Put32(b, kWaveRate);  // bytes per second
    Put16(b, 1);          // block align
    Put16(b, 8);          // bits
    tag("data");
    Put32(b, static_cast<uint32_t>(samples.size()));
    b.insert(b.end(), samples.begin(), samples.end());
    if (samples.size() & 1) b.push_back(128);
    return b;
}

}  // namespace

bool SdlSound::Open(const Assets& assets) {
    bool initialised = false, opened = false;
    {
        QuietStderr quiet;
        initialised = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        opened = initialised &&
                 Mix_OpenAudioDevice(kWaveRate, AUDIO_S16SYS, 2, 512, nullptr, SDL_AUDIO_ALLOW_ANY_CHANGE) == 0;
    }
    if (!initialised) {
        std::fprintf(stderr, "korvath: no sound device (%s); the game runs without sound.\n", SDL_GetError());
        return false;
    }
    if (!opened) {
        std::fprintf(stderr, "korvath: the sound device cannot be opened (%s); the game runs without sound.\n",
                     Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    open_ = true;
    chunks_.assign(assets.Sounds.size(), nullptr);
    looped_.assign(assets.Sounds.size(), false);
    for (size_t i = 0; i < assets.Sounds.size(); ++i) {
        std::vector<uint8_t> wav = WaveFile(assets.Sounds[i].Samples);
        chunks_[i] = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
        looped_[i] = assets.Sounds[i].Looped;
        if (!chunks_[i])
            std::fprintf(stderr, "korvath: sound %zu \"%s\" cannot be prepared (%s); it stays silent.\n", i,
                         i < static_cast<size_t>(kSoundCount) ? SoundCatalogue[i].Name : "?", Mix_GetError());
    }
    allocated_ = Mix_AllocateChannels(16);
    return true;
}

SdlSound::~SdlSound() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (Mix_Chunk* c : chunks_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSound::Play(int index) {
    if (!open_ || index < 0 || static_cast<size_t>(index) >= chunks_.size() || !chunks_[static_cast<size_t>(index)])
        return;
    std::vector<int> halt;
    const bool looped = looped_[static_cast<size_t>(index)];
    int channel = book_.Acquire(index, looped, [](int c) { return Mix_Playing(c) != 0; }, halt);
    for (int c : halt) Mix_HaltChannel(c);
    if (channel >= allocated_) allocated_ = Mix_AllocateChannels(std::max(channel + 1, allocated_ * 2));
    Mix_PlayChannel(channel, chunks_[static_cast<size_t>(index)], looped ? -1 : 0);
}

void SdlSound::Stop(int index) {
    if (!open_) return;
    for (int c : book_.Release(index)) Mix_HaltChannel(c);
}

}  // namespace korvath
