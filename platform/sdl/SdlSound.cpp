#include "platform/sdl/SdlSound.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cstdio>

#include "assets/Catalogue.h"
#include "assets/Wave.h"
#include "platform/sdl/QuietStderr.h"

namespace korvath {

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
        std::vector<uint8_t> wav = EncodeWav(assets.Sounds[i].Samples);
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
