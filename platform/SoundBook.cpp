#include "platform/SoundBook.h"

namespace korvath {

int SoundBook::Acquire(int sound, bool looped, const std::function<bool(int)>& busy, std::vector<int>& halt) {
    if (looped)
        for (int c : Release(sound)) halt.push_back(c);
    int n = Channels();
    for (int c = 0; c < n; ++c) {
        if (owner_[static_cast<size_t>(c)] == -1 || !busy(c)) {
            owner_[static_cast<size_t>(c)] = sound;
            return c;
        }
    }
    owner_.push_back(sound);
    return n;
}

std::vector<int> SoundBook::Release(int sound) {
    std::vector<int> released;
    for (size_t c = 0; c < owner_.size(); ++c) {
        if (owner_[c] == sound) {
            owner_[c] = -1;
            released.push_back(static_cast<int>(c));
        }
    }
    return released;
}

int SoundBook::Owner(int channel) const {
    if (channel < 0 || static_cast<size_t>(channel) >= owner_.size()) return -1;
    return owner_[static_cast<size_t>(channel)];
}

}  // namespace korvath
