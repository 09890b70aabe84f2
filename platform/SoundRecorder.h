// A platform that passes every call to the one underneath and notes the
// sounds started and stopped, for the trace. The sounds themselves are held
// back until the host says the state that asks for them is saved: a sound
// is something shown, like the frame.
#pragma once

#include <string_view>
#include <vector>

#include "core/Platform.h"

namespace korvath {

struct SoundEvent {
    bool Play;  // false: stop
    int Index;
};

// Passes every call to the platform underneath and notes the sounds; holds
// their start and stop until StartHeld.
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
        held_.push_back({true, index});
    }
    void Stop(int index) override {
        sounds_.push_back({false, index});
        held_.push_back({false, index});
    }
    void Text(int x, int y, std::string_view text) override { inner_.Text(x, y, text); }
    void Print(int x, int y, std::string_view text, uint32_t rgb) override { inner_.Print(x, y, text, rgb); }
    int PrintWidth(std::string_view text) override { return inner_.PrintWidth(text); }
    void Shade(int l, int t, int r, int b) override { inner_.Shade(l, t, r, b); }
    int FrameRate() override { return inner_.FrameRate(); }
    void Flip() override { inner_.Flip(); }

    // The sounds noted since the last ClearSounds, for the trace.
    const std::vector<SoundEvent>& Sounds() const { return sounds_; }
    void ClearSounds() { sounds_.clear(); }

    // Passes the held starts and stops to the platform underneath, in order.
    void StartHeld() {
        for (const SoundEvent& e : held_) {
            if (e.Play)
                inner_.Play(e.Index);
            else
                inner_.Stop(e.Index);
        }
        held_.clear();
    }
    // Forgets them: what asked for them was never saved.
    void DropHeld() { held_.clear(); }

private:
    Platform& inner_;
    std::vector<SoundEvent> sounds_;
    std::vector<SoundEvent> held_;  // not yet passed on
};

}  // namespace korvath
