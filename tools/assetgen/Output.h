// The generator's output stage: pictures painted on cairo canvases become
// the 24-bit BMPs of the catalogue, sounds become 8-bit WAVE files, and the
// test overlay font becomes a glyph strip. Everything here is deterministic:
// the same catalogue and painters give the same bytes on every run, whatever
// the number of threads.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "assets/Catalogue.h"
#include "assets/Bmp.h"
#include "assets/Wave.h"

namespace korvath::gen {

// A finished picture: 0xRRGGBB pixels, row-major. Opaque pixels hold RGB565
// values expanded back to 8 bits; key pixels hold the catalogue key exactly.
struct Image {
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Rgb;
};

// Paints item `index` of `list`: the list's painter, or the labelled
// placeholder when the painter declines (then *placeholder is set, when
// given). Returns the raw ARGB32 surface.
cairo_surface_t* PaintItem(ImageList list, int index, bool* placeholder = nullptr);
// Draws the placeholder of an item on a transparent canvas of its size.
void DrawPlaceholder(cairo_t* cr, ImageList list, int index);

// Snaps, keys and dithers a painted ARGB32 surface as `info` demands.
Image Finish(cairo_surface_t* surface, const PictureInfo& info);

// RGB565 value of a 0xRRGGBB colour (plain truncation).
constexpr uint16_t To565(uint32_t rgb) {
    return static_cast<uint16_t>(((rgb >> 19) & 31) << 11 | ((rgb >> 10) & 63) << 5 | ((rgb >> 3) & 31));
}
// 0xRRGGBB of an RGB565 value, each channel widened by repeating its top bits.
constexpr uint32_t Expand565(uint16_t v) {
    const uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
    return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
}

// Serialises a picture as an uncompressed bottom-up 24-bit BMP.
inline std::vector<uint8_t> EncodeBmp(const Image& image) {
    return korvath::EncodeBmp(image.Width, image.Height, image.Rgb.data());
}
// Sounds are written with korvath::EncodeWav (assets/Wave.h).
using korvath::EncodeWav;

// Writes `bytes` to `path` through a temporary file and a rename, so a reader
// never sees a half-written file. Throws std::runtime_error on failure.
void WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes);

// Sound `index` of the catalogue, exactly its catalogue length. `scratch` is
// a private folder for the speech synthesiser's temporary files.
std::vector<uint8_t> MakeSound(int index, const std::string& scratch);

// The test overlay font (Liberation Sans 8 at 96 dpi): the strip as a grey
// picture and the text of its metrics file.
struct OverlayStrip {
    Image Strip;
    std::string Metrics;
};
OverlayStrip MakeOverlayFont();
// The audit screens' font (DejaVu Sans Mono, kPrintFontPixels high), every
// glyph the same advance, in the same form.
inline constexpr int kPrintFontPixels = 12;
OverlayStrip MakePrintFont();

}  // namespace korvath::gen
