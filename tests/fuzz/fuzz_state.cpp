// korvath.state: the file reader, and the game run from every saved machine
// the decoder accepts. Whatever the decoder lets through, the game must
// survive: no fault in the ticks that follow, and no drawing outside the
// screen (the surface is the headless one, over pictures of the catalogue's
// sizes).
//
// Input: byte 0 chooses the mode.
//   even: the rest is a whole state file for ParseStateFile; the newest slot's
//         machine runs 30 ticks with no keys.
//   odd:  byte 1 the tick count (30..60), then kKeyBytes key bytes (one per
//         tick), then a payload that is wrapped in a slot with a correct
//         checksum, read back and, when the decoder accepts it, run.
//   bit 1 of byte 0: run with the test mode of game.ini on.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "assets/Catalogue.h"
#include "core/BuildConfig.h"
#include "machine/Dispatch.h"
#include "machine/Form.h"
#include "math/CombTable.h"
#include "platform/Assets.h"
#include "platform/HeadlessPlatform.h"
#include "state/StateFile.h"
#include "state/StateKeeper.h"

using namespace korvath;

namespace {

constexpr size_t kKeyBytes = 60;

void Require(bool ok) {
    if (!ok) std::abort();
}

// Pictures of the catalogue's sizes in a striped pattern (transparent ones
// with holes), and a small overlay font: the drawing code writes real pixels
// at the positions the game computes.
std::shared_ptr<const Assets> MakeAssets() {
    auto assets = std::make_shared<Assets>();
    for (int l = 0; l < kImageListCount; ++l) {
        const ImageListInfo& list = ListInfo(static_cast<ImageList>(l));
        for (int i = 0; i < list.Count; ++i) {
            const PictureInfo& info = list.Items[i];
            if (!info.HasPicture) {
                assets->Lists[l].emplace_back();
                continue;
            }
            std::vector<uint32_t> rgb(static_cast<size_t>(info.Width) * static_cast<size_t>(info.Height));
            for (size_t p = 0; p < rgb.size(); ++p) rgb[p] = (p / 3) % 2 ? info.Key : 0x103070u + static_cast<uint32_t>(p);
            assets->Lists[l].push_back(MakePicture(info.Width, info.Height, rgb.data(), info.Transparent, info.Key));
        }
    }
    OverlayFont& font = assets->Font;
    font.Height = 8;
    font.StripWidth = 95 * 6;
    font.Coverage.assign(static_cast<size_t>(font.StripWidth * font.Height), 0);
    for (size_t p = 0; p < font.Coverage.size(); p += 2) font.Coverage[p] = 255;
    for (int g = 0; g < 95; ++g) {
        font.X[g] = g * 6;
        font.Advance[g] = 6;
    }
    return assets;
}

// The headless screen, painted on some ticks only: pushing the pixels of a
// whole frame costs many times the game's own drawing code, and that code
// (the positions, the indices into the picture lists) runs on every tick.
class FuzzScreen : public Platform {
public:
    explicit FuzzScreen(std::shared_ptr<const Assets> assets) : screen_(std::make_unique<HeadlessPlatform>(assets)) {}

    void Paint(bool on) { paint_ = on; }

    bool CanDraw() override { return true; }
    void Draw(ImageList list, int index, int x, int y) override {
        if (paint_) screen_->Draw(list, index, x, y);
    }
    void Stretch(ImageList list, int index, int left, int top, int right, int bottom) override {
        if (paint_) screen_->Stretch(list, index, left, top, right, bottom);
    }
    int Width(ImageList list, int index) override { return screen_->Width(list, index); }
    void Play(int sound) override { screen_->Play(sound); }
    void Stop(int sound) override { screen_->Stop(sound); }
    void Text(int x, int y, std::string_view text) override {
        if (paint_) screen_->Text(x, y, text);
    }
    void Print(int x, int y, std::string_view text, uint32_t rgb) override {
        if (paint_) screen_->Print(x, y, text, rgb);
    }
    int PrintWidth(std::string_view text) override { return screen_->PrintWidth(text); }
    int FrameRate() override { return screen_->FrameRate(); }
    void Flip() override {}

private:
    std::unique_ptr<HeadlessPlatform> screen_;
    bool paint_ = true;
};

struct World {
    std::shared_ptr<const CombTableData> Table;
    std::unique_ptr<FuzzScreen> Screen;
};

World* TheWorld() {
    static World world;
    return &world;
}

// The cabinet keys, and some that do nothing.
constexpr uint16_t kKeys[16] = {0, 0, 67, 49, 51, 53, 55, 57, 48, 13, 72, 80, 120, 18, 13, 65};
constexpr uint8_t kShifts[4] = {0, 1, 2, 4};

// Starts a machine as the program does, puts the saved machine into it as a
// restart does, and runs it.
void RunGame(std::span<const uint8_t> payload, bool testMode, int ticks, std::span<const uint8_t> keys) {
    World& w = *TheWorld();
    auto m = std::make_unique<Machine>();
    m->Form1 = w.Screen.get();
    m->CombTable = w.Table;
    StartupOptions options;
    options.IniPath = "/nonexistent/korvath-fuzz/game.ini";
    options.Seed = 20261218u;
    FormCreate(*m, options);
    if (testMode) m->TestMode = TestModeCode;
    const uint32_t seed = m->RandSeed;
    std::string error;
    if (!DecodeMachineState(payload, *m, error)) return;
    m->RandSeed = seed;
    RestartLoopedMusic(*m);
    for (int t = 0; t < ticks; ++t) {
        if (static_cast<size_t>(t) < keys.size()) {
            const uint8_t b = keys[static_cast<size_t>(t)];
            const uint16_t key = kKeys[b & 15];
            if (key != 0 && key != vkEsc) FormKeyDown(*m, key, kShifts[(b >> 4) & 3]);
        }
        w.Screen->Paint(t % 8 == 0 || t == ticks - 1);
        DXTimer1Timer(*m);
    }
    // The machine the game left is one the next start can go on from.
    const std::vector<uint8_t> saved = EncodeMachineState(*m);
    Machine again;
    std::string againError;
    if (!DecodeMachineState(saved, again, againError)) {
        fprintf(stderr, "fuzz_state: the game reached a machine its own decoder refuses: %s\n", againError.c_str());
        std::abort();
    }
    FormClose(*m);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    World& w = *TheWorld();
    // Every pay of this table is real, which is all the games need of it.
    w.Table = BuildCombTableData({}, 200000);
    w.Screen = std::make_unique<FuzzScreen>(MakeAssets());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool testMode = data[0] & 2;
    if ((data[0] & 1) == 0) {
        const StateFileContents c = ParseStateFile(std::span<const uint8_t>(data + 1, size - 1));
        Require(c.Empty == (size == 1));
        Require(c.Newest >= -1 && c.Newest <= 1);
        for (const StateSlot& s : c.Slots) Require(s.Valid == s.Fault.empty());
        if (c.Newest < 0) {
            Require(!c.Fault.empty());
            return 0;
        }
        RunGame(c.Slots[c.Newest].Payload, testMode, 30, {});
        return 0;
    }
    if (size < 2 + kKeyBytes) return 0;
    const int ticks = 30 + data[1] % 31;
    const std::span<const uint8_t> keys(data + 2, kKeyBytes);
    const std::span<const uint8_t> payload(data + 2 + kKeyBytes, size - 2 - kKeyBytes);
    // A payload too long for a slot is refused by the writer already.
    std::vector<uint8_t> slot;
    try {
        slot = MakeStateSlot(data[1], payload);
    } catch (const std::length_error&) {
        return 0;
    }
    const StateSlot read = ReadStateSlot(slot);
    Require(read.Valid == read.Fault.empty());
    if (!read.Valid) return 0;
    // A slot with a correct checksum gives its payload back unchanged.
    Require(read.Payload.size() == payload.size() && std::equal(payload.begin(), payload.end(), read.Payload.begin()));
    RunGame(read.Payload, testMode, ticks, keys);
    return 0;
}
