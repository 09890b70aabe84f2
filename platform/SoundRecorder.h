// A platform that passes every call to the one underneath and notes the
// sounds started and stopped, for the trace.
#pragma once

#include <string_view>
#include <vector>

#include "core/Platform.h"

namespace korvath {

struct SoundEvent {
    bool Play;  // false: stop
    int Index;
};

// Passes every call to the platform underneath and notes the sounds.
class SoundRecorder : public Platform {
public:
    explicit SoundRecorder(Platform& inner) : inner_(inner) {}

    bool CanDraw() override { return inner_.CanDraw(); }
    void Draw(ImageList list, int index, int x, int y) override { inner_.Draw(list, index, x, y); }
    void Stretch(ImageList list, int index, int l, int t, int r, int b) override {
        inner_.Stretch(list, index, l, t, r, b);
    }
    int Width(ImageList list, int index) override { return inner_.Width(list, index); }
    void Play(int index) override {
        sounds_.push_back({true, index});
        inner_.Play(index);
    }
    void Stop(int index) override {
        sounds_.push_back({false, index});
        inner_.Stop(index);
    }
    void Text(int x, int y, std::string_view text) override { inner_.Text(x, y, text); }
    void Print(int x, int y, std::string_view text, uint32_t rgb) override { inner_.Print(x, y, text, rgb); }
    int PrintWidth(std::string_view text) override { return inner_.PrintWidth(text); }
    void Shade(int l, int t, int r, int b) override { inner_.Shade(l, t, r, b); }
    int FrameRate() override { return inner_.FrameRate(); }
    void Flip() override { inner_.Flip(); }

    const std::vector<SoundEvent>& Sounds() const { return sounds_; }
    void ClearSounds() { sounds_.clear(); }

private:
    Platform& inner_;
    std::vector<SoundEvent> sounds_;
};

}  // namespace korvath
