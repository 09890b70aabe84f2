/*
 * Brings up SDL's audio subsystem and SDL2_mixer's device, then fills the output from a SoundMixer
 * through the post-mix hook. Play and Stop on the caller's thread meet MixHook on the audio thread
 * in that mixer, under lock_. Until Open succeeds, Play and Stop return at once.
 */
#include "platform/sdl/SdlSound.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cstdio>

#include "assets/Wave.h"
#include "platform/sdl/QuietStderr.h"

namespace korvath {

bool SdlSound::Open(const Assets& assets) {
    bool initialised = false, opened = false;
    {
        QuietStderr quiet;
        initialised = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        // No format changes allowed: SDL converts for the device, and the
        // mix is always 16-bit stereo at the sounds' own rate.
        opened = initialised && Mix_OpenAudioDevice(kWaveRate, AUDIO_S16SYS, 2, 512, nullptr, 0) == 0;
    }
    if (!initialised) {
        std::fprintf(stderr, "korvath: no sound device (%s); the game runs without sound.\n", SDL_GetError());
        return false;
    }
    if (!opened) {
        std::fprintf(stderr, "korvath: the sound device cannot be opened (%s); the game runs without sound.\n",
                     Mix_GetError());
        // The destructor does nothing while open_ is false, so the subsystem started above has to
        // be given back here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    open_ = true;
    // Made before the hook is set: MixHook can run at once and uses mixer_ without a null check.
    mixer_ = std::make_unique<SoundMixer>(assets.Sounds);
    Mix_AllocateChannels(0);  // SDL_mixer's own channels stay unused
    Mix_SetPostMix(&SdlSound::MixHook, this);
    return true;
}

SdlSound::~SdlSound() {
    if (!open_) return;
    // Unhooked first, as the hook uses members that are destroyed after this body.
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSound::MixHook(void* self, uint8_t* stream, int len) {
    auto& s = *static_cast<SdlSound*>(self);
    std::lock_guard<std::mutex> hold(s.lock_);
    // 16-bit stereo: four bytes a frame.
    s.mixer_->Mix(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(len) / 4);
}

void SdlSound::Play(int index) {
    if (!open_) return;
    std::lock_guard<std::mutex> hold(lock_);
    mixer_->Play(index);
}

void SdlSound::Stop(int index) {
    if (!open_) return;
    std::lock_guard<std::mutex> hold(lock_);
    mixer_->Stop(index);
}

}  // namespace korvath
