// The cabinet's sound output on SDL2_mixer: one chunk per sound, channels
// handed out by a SoundBook (overlapping copies, looped restarts, stop all).
#pragma once

#include <vector>

#include "platform/Assets.h"
#include "platform/SoundBook.h"

struct Mix_Chunk;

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
    bool open_ = false;
    int allocated_ = 0;
    std::vector<Mix_Chunk*> chunks_;
    std::vector<bool> looped_;
    SoundBook book_;
};

}  // namespace korvath
