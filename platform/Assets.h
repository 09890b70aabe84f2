// The cabinet's pictures and sounds, loaded once from the assets folder and
// shared read-only by every machine of the process.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Platform.h"

namespace korvath {

// A missing or damaged asset; the text names the item and says what to do.
struct AssetError : std::runtime_error {
    using std::runtime_error::runtime_error;
    // The text "PROBLEM; REMEDY.", with the problem also on its own, so that
    // a caller that knows better what to do can say it instead.
    AssetError(const std::string& problem, const std::string& remedy)
        : std::runtime_error(problem + "; " + remedy + "."), Problem(problem) {}
    std::string Problem;  // empty when the text is not split so
};

// A run of drawn pixels within one row of a transparent picture.
struct Span {
    uint16_t Start;
    uint16_t Length;
};

// A picture converted to the surface format (RGB565) at load.
struct Picture {
    int Width = 0;
    int Height = 0;
    bool Transparent = false;
    std::vector<uint16_t> Pixels;  // Width * Height, row-major
    std::vector<uint8_t> Opaque;   // Width * Height, 1 where drawn (all 1 when not transparent)
    // Transparent pictures only: the drawn runs of row y are
    // Spans[RowSpans[y]] .. Spans[RowSpans[y + 1] - 1], left to right.
    std::vector<uint32_t> RowSpans;
    std::vector<Span> Spans;
};

// Builds a picture from 0xRRGGBB pixels (row-major, width * height); with
// `transparent`, pixels equal to `key` are not drawn.
Picture MakePicture(int width, int height, const uint32_t* rgb, bool transparent, uint32_t key);
// Fills RowSpans and Spans from Opaque (for pictures assembled by hand).
void BuildSpans(Picture& picture);

struct Sound {
    bool Looped = false;
    std::vector<uint8_t> Samples;  // unsigned 8-bit PCM, mono, 22050 Hz
};

// Glyph strip of a screen font: the test overlay's, or the audit screens'
// print font.
struct OverlayFont {
    int Height = 0;
    int StripWidth = 0;
    std::vector<uint8_t> Coverage;  // StripWidth * Height
    int X[95] = {};                 // glyph 32 + i starts at column X[i]
    int Advance[95] = {};
};

struct Assets {
    std::vector<Picture> Lists[kImageListCount];  // index = list, item
    std::vector<Sound> Sounds;                     // kSoundCount items
    OverlayFont Font;       // the test overlay (Platform::Text)
    OverlayFont PrintFont;  // the audit screens (Platform::Print), one advance for all glyphs
};

// Loaders of single items; `item` names the item in the error text
// (e.g. "DXImageListReels 10 \"ramka\""). They throw AssetError.
Picture LoadPicture(const std::string& path, const std::string& item, int width, int height, bool transparent,
                    uint32_t key);
Sound LoadSound(const std::string& path, const std::string& item, bool looped, double duration);
OverlayFont LoadOverlayFont(const std::string& bmpPath, const std::string& txtPath,
                            const std::string& item = "overlay font");

// Loads assets/<...> from `dir` and checks every item against the catalogue
// (presence, size, format, loop flag); throws AssetError naming the item.
std::shared_ptr<const Assets> LoadAssets(const std::string& dir);

// The folder "assets" next to the running program.
std::string DefaultAssetDir();

}  // namespace korvath
