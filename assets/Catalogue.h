// The asset catalogue: every picture of every image list and every sound,
// with its place, size, colour key and loop flag. The generator writes the
// assets from this table and the loader checks them against it, so an index
// cannot move in one without the other.
//
// On disk (the build's assets/ folder, next to the program):
//   assets/<list dir>/<index>.bmp   24-bit uncompressed BMP, catalogue size
//   assets/sounds/<index>.wav       RIFF WAVE, PCM, mono, 8 bit, 22050 Hz
//   assets/font/overlay.bmp         test overlay glyph strip (grey = coverage)
//   assets/font/overlay.txt         line 1: strip height; then "code x advance"
//                                   for each glyph 32..126, in strip order
//   assets/font/print.bmp, print.txt  the audit screens' font, the same form
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/Pictures.h"

namespace korvath {

// The image lists of the cabinet, in the order of the asset catalogue.
enum class ImageList : uint8_t {
    Reels,    // DXImageListReels: pictures of the reels screen
    Items,    // DXImageListItems: reel symbols
    Line,     // DXImageListLine: win lines and symbol frames
    LineNum,  // DXImageListLineNum: line number markers
    Fonts,    // DXImageListFonts: digit fonts
    Card,     // DXImageListCard: playing cards
    Bonus,    // DXImageListBonus: bonus game pictures
    Diablo,   // DXImageListDiablo: centre panel of the bonus game
    More,     // DXImageListMore: messages, help, service, denominations
    Crazy,    // DXImageListCrazy: super-win figure and backgrounds
    Audit,    // DXImageListAudit: the attendant's audit screens
};
constexpr int kImageListCount = 11;

// Sounds of the sound list (their names are in core/Ids.h).
constexpr int kSoundCount = 36;

struct PictureInfo {
    const char* Name;
    int Width;
    int Height;
    bool Transparent;
    uint32_t Key;     // transparent colour as 0xRRGGBB; meaningful when Transparent
    bool HasPicture;  // false for the one empty item (DXImageListBonus 92)
};

struct ImageListInfo {
    const char* Name;  // "DXImageListReels", ...
    const char* Dir;   // folder under assets/: "reels", "items", ...
    int Count;
    const PictureInfo* Items;
};

struct SoundInfo {
    const char* Name;
    bool Looped;
    double Duration;  // seconds, to a hundredth
};

const ImageListInfo& ListInfo(ImageList list);
const PictureInfo& PictureAt(ImageList list, int index);  // index must be in range
extern const SoundInfo SoundCatalogue[kSoundCount];

constexpr int kWaveRate = 22050;

// Every file the catalogue names, relative to the assets folder
// ("items/3.bmp", "sounds/17.wav", "font/print.txt"), sorted as byte
// strings: each picture that has one, each sound and the two fonts. These,
// and nothing else in the folder, make the assets' published sha256.
std::vector<std::string> CatalogueFiles();

}  // namespace korvath
