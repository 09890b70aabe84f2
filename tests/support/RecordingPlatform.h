// A platform that records every call, for tests that check what a screen
// draws and which sounds a state plays. Width comes from the catalogue.
#pragma once

#include <string>
#include <vector>

#include "assets/Catalogue.h"
#include "core/Platform.h"

namespace korvath::test {

struct DrawCall {
    ImageList list;
    int index;
    int x, y;             // Draw: position; Stretch: left, top
    int right = 0, bottom = 0;
    bool stretch = false;
    bool operator==(const DrawCall&) const = default;
};

struct SoundCall {
    bool play;  // false: stop
    int index;
    bool operator==(const SoundCall&) const = default;
};

struct PrintCall {
    int x, y;
    std::string text;
    uint32_t rgb;
    bool operator==(const PrintCall&) const = default;
};

class RecordingPlatform : public Platform {
public:
    bool canDraw = true;
    std::vector<DrawCall> draws;
    std::vector<SoundCall> sounds;
    std::vector<std::string> texts;
    std::vector<PrintCall> prints;
    int flips = 0;
    // The advance of every glyph of the print font here.
    static constexpr int kPrintAdvance = 7;

    bool CanDraw() override { return canDraw; }
    void Draw(ImageList list, int index, int x, int y) override { draws.push_back({list, index, x, y}); }
    void Stretch(ImageList list, int index, int l, int t, int r, int b) override {
        draws.push_back({list, index, l, t, r, b, true});
    }
    int Width(ImageList list, int index) override {
        const ImageListInfo& info = ListInfo(list);
        if (index < 0 || index >= info.Count || !info.Items[index].HasPicture) return 0;
        return info.Items[index].Width;
    }
    void Play(int index) override { sounds.push_back({true, index}); }
    void Stop(int index) override { sounds.push_back({false, index}); }
    void Text(int, int, std::string_view text) override { texts.emplace_back(text); }
    void Print(int x, int y, std::string_view text, uint32_t rgb) override {
        prints.push_back({x, y, std::string(text), rgb});
    }
    int PrintWidth(std::string_view text) override { return kPrintAdvance * static_cast<int>(text.size()); }
    int FrameRate() override { return 37; }
    void Flip() override { ++flips; }

    void Clear() {
        draws.clear();
        sounds.clear();
        texts.clear();
        prints.clear();
    }
    bool Drew(ImageList list, int index, int x, int y) const {
        for (const DrawCall& d : draws)
            if (!d.stretch && d.list == list && d.index == index && d.x == x && d.y == y) return true;
        return false;
    }
    bool Played(int index) const {
        for (const SoundCall& s : sounds)
            if (s.play && s.index == index) return true;
        return false;
    }
};

}  // namespace korvath::test
