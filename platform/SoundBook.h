// Which mixer channel plays which sound. Kept apart from the mixer so the
// rules can be checked without an audio device: a non-looped sound played
// again takes a further channel (no limit, the channel count grows), a looped
// sound played again first stops its running copy, and stopping a sound stops
// every copy of it.
#pragma once

#include <functional>
#include <vector>

namespace korvath {

class SoundBook {
public:
    // Channel for a new playing of `sound`. Channels of this sound that must
    // be halted first (a looped sound's running copy) are appended to
    // `halt`. `busy(channel)` tells whether a channel still sounds; finished
    // channels are reused before the count grows.
    int Acquire(int sound, bool looped, const std::function<bool(int)>& busy, std::vector<int>& halt);
    // Channels playing `sound`, now released; the caller halts them.
    std::vector<int> Release(int sound);
    // Channels in use or used before: the mixer needs at least this many.
    int Channels() const { return static_cast<int>(owner_.size()); }
    // The sound a channel was last given, -1 when free.
    int Owner(int channel) const;

private:
    std::vector<int> owner_;  // sound per channel, -1 free
};

}  // namespace korvath
