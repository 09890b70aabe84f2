// The cabinet's sound output on SDL2_mixer: the device is SDL_mixer's, the
// mix is the SoundMixer's (headroom and a limiter, so overlapping sounds never
// clip), run in the mixer's post-mix hook on the audio thread.
#pragma once

#include <memory>
#include <mutex>

#include "platform/Assets.h"
#include "platform/SoundMixer.h"

namespace korvath {

class SdlSound {
public:
    SdlSound() = default;
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;
    ~SdlSound();

    // Opens the audio device and converts every sound for it. False (and
    // one line on stderr) when there is no device: the game runs silently.
    bool Open(const Assets& assets);
    bool IsOpen() const { return open_; }
    void Play(int index);
    void Stop(int index);

private:
    static void MixHook(void* self, uint8_t* stream, int len);

    bool open_ = false;
    std::mutex lock_;  // the mixer, between the game's thread and the audio thread
    std::unique_ptr<SoundMixer> mixer_;
};

}  // namespace korvath
