// The asset catalogue: the place, size and colour key of every picture of
// the eleven image lists, and the name, loop flag and length of every sound.
// Indices are the interface between the drawing code and the assets; never
// reorder a table.
#include "assets/Catalogue.h"

#include <algorithm>

namespace korvath {
namespace {

constexpr uint32_t kBlue = 0x0000FF;   // the usual colour key
constexpr uint32_t kBlue2 = 0x0302FF;  // the near-blue key of some bonus pictures
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

// Shorthands: an opaque picture, a keyed picture.
constexpr PictureInfo Opaque(const char* name, int w, int h) { return {name, w, h, false, 0, true}; }
constexpr PictureInfo Keyed(const char* name, int w, int h, uint32_t key) { return {name, w, h, true, key, true}; }

constexpr PictureInfo kReels[kReelsCount] = {
    Opaque("screen", 640, 480),          // 0
    Opaque("ManAnim", 235, 110),         // 1
    Opaque("ManAnim", 235, 110),         // 2
    Opaque("ManAnim", 235, 110),         // 3
    Opaque("ManAnim", 235, 110),         // 4
    Opaque("ManAnim", 235, 110),         // 5
    Opaque("ManAnim", 235, 110),         // 6
    Opaque("ManAnim", 235, 110),         // 7
    Opaque("svecha", 46, 53),            // 8
    Opaque("svecha", 46, 53),            // 9
    Keyed("ramka", 570, 270, kWhite),    // 10
    Opaque("ClearReel", 98, 260),        // 11
    Opaque("borderReel", 5, 260),        // 12
    Opaque("SmallClearRel", 88, 260),    // 13
    Opaque("rotateReel", 98, 260),       // 14
    Opaque("rotateReel", 98, 260),       // 15
    Opaque("rotateReel", 98, 260),       // 16
    Opaque("rotateReel", 98, 260),       // 17
    Opaque("rotateReel", 98, 260),       // 18
    Opaque("rotateReel", 98, 260),       // 19
    Opaque("rotateReel", 98, 260),       // 20
    Opaque("rotateReel", 98, 260),       // 21
    Opaque("rotateReel", 98, 260),       // 22
    Opaque("rotateReel", 98, 260),       // 23
    Keyed("firebootle", 22, 41, kBlue),  // 24
    Keyed("firebootle", 22, 41, kBlue),  // 25
    Keyed("firebootle", 22, 41, kBlue),  // 26
    Keyed("firebootle", 22, 41, kBlue),  // 27
    Keyed("firebootle", 22, 41, kBlue),  // 28
    Keyed("firebootle", 22, 41, kBlue),  // 29
    Keyed("firebootle", 22, 41, kBlue),  // 30
    Keyed("firebootle", 22, 41, kBlue),  // 31
    Keyed("firebootle", 22, 41, kBlue),  // 32
    Keyed("firebootle", 22, 41, kBlue),  // 33
    Opaque("bonustab", 147, 57),         // 34
    Opaque("double", 91, 20),            // 35
    Opaque("p1to180cr", 130, 37),        // 36
    Opaque("youPrize", 120, 19),         // 37
    Opaque("youwin", 139, 46),           // 38
    Opaque("lose", 101, 40),             // 39
    Opaque("draw", 94, 40),              // 40
    Opaque("bonElAnim", 94, 86),         // 41
    Opaque("bonElAnim", 94, 86),         // 42
    Opaque("bonElAnim", 94, 86),         // 43
    Opaque("bonElAnim", 94, 86),         // 44
    Opaque("bonElAnim", 94, 86),         // 45
    Opaque("bonElAnim", 94, 86),         // 46
    Opaque("bonElAnim", 94, 86),         // 47
    Opaque("bonElAnim", 94, 86),         // 48
    Opaque("bonElAnim", 94, 86),         // 49
    Keyed("", 221, 100, 0x1D1510),       // 50
};

constexpr PictureInfo kItems[kItemsCount] = {
    Keyed("up", 98, 70, kBlue),        // 0
    Keyed("up", 98, 70, kBlue),        // 1
    Keyed("up", 98, 70, kBlue),        // 2
    Keyed("up", 98, 70, kBlue),        // 3
    Keyed("up", 98, 70, kBlue),        // 4
    Keyed("up", 98, 70, kBlue),        // 5
    Keyed("up", 98, 70, kBlue),        // 6
    Keyed("up", 98, 70, kBlue),        // 7
    Keyed("up", 98, 70, kBlue),        // 8
    Keyed("up", 98, 70, kBlue),        // 9
    Keyed("up", 98, 70, kBlue),        // 10
    Keyed("center", 98, 104, kWhite),  // 11
    Keyed("center", 98, 104, kBlue),   // 12
    Keyed("center", 98, 104, kBlue),   // 13
    Keyed("center", 98, 104, kWhite),  // 14
    Keyed("center", 98, 104, kBlue),   // 15
    Keyed("center", 98, 104, kBlue),   // 16
    Keyed("center", 98, 104, kWhite),  // 17
    Keyed("center", 98, 104, kWhite),  // 18
    Keyed("center", 98, 104, kBlue),   // 19
    Keyed("center", 98, 104, kBlue),   // 20
    Keyed("center", 98, 104, kBlue),   // 21
    Keyed("bottom", 98, 70, kBlue),    // 22
    Keyed("bottom", 98, 70, kBlue),    // 23
    Keyed("bottom", 98, 70, kBlue),    // 24
    Keyed("bottom", 98, 70, kBlue),    // 25
    Keyed("bottom", 98, 70, kBlue),    // 26
    Keyed("bottom", 98, 70, kBlue),    // 27
    Keyed("bottom", 98, 70, kBlue),    // 28
    Keyed("bottom", 98, 70, kBlue),    // 29
    Keyed("bottom", 98, 70, kBlue),    // 30
    Keyed("bottom", 98, 70, kBlue),    // 31
    Keyed("bottom", 98, 70, kBlue),    // 32
};

constexpr PictureInfo kLine[kLineCount] = {
    Keyed("line1", 570, 137, kBlue),  // 0
    Keyed("line2", 570, 46, kBlue),   // 1
    Keyed("line3", 570, 228, kBlue),  // 2
    Keyed("line4", 570, 250, kBlue),  // 3
    Keyed("line5", 570, 244, kBlue),  // 4
    Keyed("line6", 570, 138, kBlue),  // 5
    Keyed("line7", 570, 212, kBlue),  // 6
    Keyed("line8", 570, 234, kBlue),  // 7
    Keyed("line9", 570, 157, kBlue),  // 8
    Keyed("bord1", 94, 86, kBlue),    // 9
    Keyed("bord2", 94, 86, kBlue),    // 10
    Keyed("bord3", 94, 86, kBlue),    // 11
    Keyed("bord4", 94, 86, kBlue),    // 12
    Keyed("bord5", 94, 86, kBlue),    // 13
    Keyed("bord6", 94, 86, kBlue),    // 14
    Keyed("bord7", 94, 86, kBlue),    // 15
    Keyed("bord8", 94, 86, kBlue),    // 16
    Keyed("bord9", 94, 86, kBlue),    // 17
};

constexpr PictureInfo kLineNum[kLineNumCount] = {
    Opaque("left", 39, 31),   // 0
    Opaque("left", 39, 31),   // 1
    Opaque("left", 39, 31),   // 2
    Opaque("left", 39, 31),   // 3
    Opaque("left", 39, 31),   // 4
    Opaque("left", 39, 31),   // 5
    Opaque("left", 39, 31),   // 6
    Opaque("left", 39, 31),   // 7
    Opaque("left", 39, 31),   // 8
    Opaque("right", 36, 31),  // 9
    Opaque("right", 36, 31),  // 10
    Opaque("right", 36, 31),  // 11
    Opaque("right", 36, 31),  // 12
    Opaque("right", 36, 31),  // 13
    Opaque("right", 36, 31),  // 14
    Opaque("right", 36, 31),  // 15
    Opaque("right", 36, 31),  // 16
    Opaque("right", 36, 31),  // 17
};

constexpr PictureInfo kFonts[kFontsCount] = {
    Keyed("standard", 12, 18, kBlack),  // 0
    Keyed("standard", 12, 18, kBlack),  // 1
    Keyed("standard", 12, 18, kBlack),  // 2
    Keyed("standard", 12, 18, kBlack),  // 3
    Keyed("standard", 12, 18, kBlack),  // 4
    Keyed("standard", 12, 18, kBlack),  // 5
    Keyed("standard", 12, 18, kBlack),  // 6
    Keyed("standard", 12, 18, kBlack),  // 7
    Keyed("standard", 12, 18, kBlack),  // 8
    Keyed("standard", 12, 18, kBlack),  // 9
    Opaque("red", 10, 14),              // 10
    Opaque("red", 10, 14),              // 11
    Opaque("red", 10, 14),              // 12
    Opaque("red", 10, 14),              // 13
    Opaque("red", 10, 14),              // 14
    Opaque("red", 10, 14),              // 15
    Opaque("red", 10, 14),              // 16
    Opaque("red", 10, 14),              // 17
    Opaque("red", 10, 14),              // 18
    Opaque("red", 10, 14),              // 19
    Opaque("yellow", 10, 14),           // 20
    Opaque("yellow", 10, 14),           // 21
    Opaque("yellow", 10, 14),           // 22
    Opaque("yellow", 10, 14),           // 23
    Opaque("yellow", 10, 14),           // 24
    Opaque("yellow", 10, 14),           // 25
    Opaque("yellow", 10, 14),           // 26
    Opaque("yellow", 10, 14),           // 27
    Opaque("yellow", 10, 14),           // 28
    Opaque("yellow", 10, 14),           // 29
    Keyed("big", 40, 75, kBlue),        // 30
    Keyed("big", 40, 75, kBlue),        // 31
    Keyed("big", 40, 75, kBlue),        // 32
    Keyed("big", 40, 75, kBlue),        // 33
    Keyed("big", 40, 75, kBlue),        // 34
    Keyed("big", 40, 75, kBlue),        // 35
    Keyed("big", 40, 75, kBlue),        // 36
    Keyed("big", 40, 75, kBlue),        // 37
    Keyed("big", 40, 75, kBlue),        // 38
    Keyed("big", 40, 75, kBlue),        // 39
};

constexpr PictureInfo kCard[kCardCount] = {
    Keyed("cards", 91, 134, kBlue),     // 0
    Keyed("cards", 91, 134, kBlue),     // 1
    Keyed("cards", 91, 134, kBlue),     // 2
    Keyed("cards", 91, 134, kBlue),     // 3
    Keyed("cards", 91, 134, kBlue),     // 4
    Keyed("cards", 91, 134, kBlue),     // 5
    Keyed("cards", 91, 134, kBlue),     // 6
    Keyed("cards", 91, 134, kBlue),     // 7
    Keyed("cards", 91, 134, kBlue),     // 8
    Keyed("cards", 91, 134, kBlue),     // 9
    Keyed("cards", 91, 134, kBlue),     // 10
    Keyed("cards", 91, 134, kBlue),     // 11
    Keyed("cards", 91, 134, kBlue),     // 12
    Keyed("cards", 91, 134, kBlue),     // 13
    Keyed("cards", 91, 134, kBlue),     // 14
    Keyed("cards", 91, 134, kBlue),     // 15
    Keyed("cards", 91, 134, kBlue),     // 16
    Keyed("cards", 91, 134, kBlue),     // 17
    Keyed("cards", 91, 134, kBlue),     // 18
    Keyed("cards", 91, 134, kBlue),     // 19
    Keyed("cards", 91, 134, kBlue),     // 20
    Keyed("cards", 91, 134, kBlue),     // 21
    Keyed("cards", 91, 134, kBlue),     // 22
    Keyed("cards", 91, 134, kBlue),     // 23
    Keyed("cards", 91, 134, kBlue),     // 24
    Keyed("cards", 91, 134, kBlue),     // 25
    Keyed("cards", 91, 134, kBlue),     // 26
    Keyed("cards", 91, 134, kBlue),     // 27
    Keyed("cards", 91, 134, kBlue),     // 28
    Keyed("cards", 91, 134, kBlue),     // 29
    Keyed("cards", 91, 134, kBlue),     // 30
    Keyed("cards", 91, 134, kBlue),     // 31
    Keyed("cards", 91, 134, kBlue),     // 32
    Keyed("cards", 91, 134, kBlue),     // 33
    Keyed("cards", 91, 134, kBlue),     // 34
    Keyed("cards", 91, 134, kBlue),     // 35
    Keyed("cards", 91, 134, kBlue),     // 36
    Keyed("cards", 91, 134, kBlue),     // 37
    Keyed("cards", 91, 134, kBlue),     // 38
    Keyed("cards", 91, 134, kBlue),     // 39
    Keyed("cards", 91, 134, kBlue),     // 40
    Keyed("cards", 91, 134, kBlue),     // 41
    Keyed("cards", 91, 134, kBlue),     // 42
    Keyed("cards", 91, 134, kBlue),     // 43
    Keyed("cards", 91, 134, kBlue),     // 44
    Keyed("cards", 91, 134, kBlue),     // 45
    Keyed("cards", 91, 134, kBlue),     // 46
    Keyed("cards", 91, 134, kBlue),     // 47
    Keyed("cards", 91, 134, kBlue),     // 48
    Keyed("cards", 91, 134, kBlue),     // 49
    Keyed("cards", 91, 134, kBlue),     // 50
    Keyed("cards", 91, 134, kBlue),     // 51
    Keyed("jocker", 91, 134, kBlue),    // 52
    Keyed("rubashka", 91, 134, kBlue),  // 53
};

constexpr PictureInfo kBonus[kBonusCount] = {
    Opaque("leftscr", 244, 480),              // 0
    Opaque("rightscr", 148, 480),             // 1
    Opaque("dada", 235, 123),                 // 2
    Opaque("svecha1", 53, 118),               // 3
    Opaque("svecha2", 53, 118),               // 4
    Keyed("bochka", 98, 114, kBlue),          // 5
    Keyed("bochka", 98, 114, kBlue),          // 6
    Keyed("bochka", 100, 130, kBlue),         // 7
    Keyed("bochka", 100, 130, kBlue),         // 8
    Keyed("bochka", 100, 130, kBlue),         // 9
    Keyed("bochka", 100, 130, kBlue),         // 10
    Keyed("bochka", 100, 130, kBlue),         // 11
    Keyed("bochka", 100, 130, kBlue),         // 12
    Keyed("bochka", 100, 130, kBlue),         // 13
    Keyed("bochka", 100, 130, kBlue),         // 14
    Keyed("bottleUp", 110, 109, kBlue2),      // 15
    Keyed("bottleUp", 110, 109, kBlue2),      // 16
    Keyed("bottleUp", 110, 109, kBlue),       // 17
    Keyed("bottleWin", 110, 109, kBlue),      // 18
    Keyed("bottleWin", 110, 109, kBlue),      // 19
    Keyed("bottleWin", 110, 109, kBlue),      // 20
    Keyed("bottleWin", 110, 109, kBlue),      // 21
    Keyed("bottleWin", 110, 109, kBlue),      // 22
    Keyed("bottleOk", 110, 109, kBlue),       // 23
    Keyed("bottleOk", 110, 109, kBlue),       // 24
    Keyed("bottleOk", 110, 109, kBlue),       // 25
    Keyed("bottleOk", 110, 109, kBlue),       // 26
    Keyed("bottleNotOk", 110, 109, kBlue),    // 27
    Keyed("kastrula", 133, 125, kBlue2),      // 28
    Keyed("kastrula", 133, 125, kBlue2),      // 29
    Keyed("kastrula", 133, 125, kBlue2),      // 30
    Keyed("kasruleWin", 133, 125, kBlue2),    // 31
    Keyed("kasruleWin", 133, 125, kBlue2),    // 32
    Keyed("kasruleWin", 133, 125, kBlue2),    // 33
    Keyed("kasruleWin", 133, 125, kBlue2),    // 34
    Keyed("kasruleWin", 133, 125, kBlue2),    // 35
    Keyed("kasruleWin", 133, 125, kBlue2),    // 36
    Keyed("kasruleWin", 133, 125, kBlue2),    // 37
    Keyed("kasruleWin", 133, 125, kBlue2),    // 38
    Keyed("kasruleWin", 133, 125, kBlue2),    // 39
    Keyed("kastruleLose", 133, 125, kBlue2),  // 40
    Keyed("kastruleLose", 133, 125, kBlue2),  // 41
    Keyed("kastruleLose", 133, 125, kBlue2),  // 42
    Keyed("kastruleLose", 133, 125, kBlue2),  // 43
    Keyed("kastruleLose", 133, 125, kBlue2),  // 44
    Keyed("kastruleLose", 133, 125, kBlue2),  // 45
    Keyed("kastruleLose", 133, 125, kBlue2),  // 46
    Keyed("kastruleLose", 133, 125, kBlue2),  // 47
    Keyed("kastruleLose", 133, 125, kBlue2),  // 48
    Keyed("myaso", 73, 58, kBlue2),           // 49
    Keyed("myaso", 73, 58, kBlue2),           // 50
    Keyed("myaso", 73, 58, kBlue2),           // 51
    Keyed("myasoWin", 73, 58, kBlue2),        // 52
    Keyed("myasoWin", 73, 58, kBlue2),        // 53
    Keyed("myasoWin", 73, 58, kBlue2),        // 54
    Keyed("myasoWin", 73, 58, kBlue2),        // 55
    Keyed("myasoBad", 73, 58, kBlue2),        // 56
    Keyed("myasoBad", 73, 58, kBlue2),        // 57
    Keyed("myasoBad", 73, 58, kBlue2),        // 58
    Keyed("myasoBad", 73, 58, kBlue2),        // 59
    Keyed("myasoBad", 73, 58, kBlue2),        // 60
    Keyed("myasoBad", 73, 58, kBlue2),        // 61
    Keyed("myasoBad", 73, 58, kBlue2),        // 62
    Keyed("myasoBad", 73, 58, kBlue2),        // 63
    Keyed("myasoBad", 73, 58, kBlue2),        // 64
    Keyed("myasoBad", 73, 58, kBlue2),        // 65
    Keyed("myasoBad", 73, 58, kBlue2),        // 66
    Keyed("myasoBad", 73, 58, kBlue2),        // 67
    Keyed("myasoBad", 73, 58, kBlue2),        // 68
    Keyed("myasoBad", 73, 58, kBlue2),        // 69
    Keyed("shlyapa", 146, 115, kBlue2),       // 70
    Keyed("shlyapa", 146, 115, kBlue2),       // 71
    Keyed("shlyapa", 146, 115, kBlue2),       // 72
    Keyed("shlyapaWin", 146, 115, kBlue2),    // 73
    Keyed("shlyapaWin", 146, 115, kBlue2),    // 74
    Keyed("shlyapaWin", 146, 115, kBlue2),    // 75
    Keyed("shlyapaWin", 146, 115, kBlue2),    // 76
    Keyed("shlyapaLose", 146, 115, kBlue2),   // 77
    Keyed("shlyapaLose", 146, 115, kBlue2),   // 78
    Keyed("shlyapaLose", 146, 115, kBlue2),   // 79
    Keyed("shlyapaLose", 146, 115, kBlue2),   // 80
    Keyed("yashik", 138, 89, kBlue),          // 81
    Keyed("yashik", 138, 89, kBlue),          // 82
    Keyed("yashik", 138, 89, kBlue),          // 83
    Keyed("YashikWin", 138, 89, kBlue),       // 84
    Keyed("YashikWin", 138, 89, kBlue),       // 85
    Keyed("YashikWin", 138, 89, kBlue),       // 86
    Keyed("YashikWin", 138, 89, kBlue),       // 87
    Keyed("YashikWin", 138, 89, kBlue),       // 88
    Keyed("YashikLose", 138, 89, kBlue),      // 89
    Keyed("YashikLose", 138, 89, kBlue),      // 90
    Keyed("YashikLose", 138, 89, kBlue),      // 91
    {"YashikLose", 0, 0, false, 0, false},    // 92: no picture
    Keyed("lose", 86, 86, kBlue),             // 93
    Keyed("lose", 86, 86, kBlue),             // 94
    Keyed("lose", 86, 86, kBlue),             // 95
    Keyed("win", 70, 22, kBlue),              // 96
    Keyed("mult", 36, 36, kBlue),             // 97
};

constexpr PictureInfo kDiablo[kDiabloCount] = {
    Opaque("diablo", 248, 480),            // 0
    Opaque("diablo", 248, 480),            // 1
    Opaque("diablo", 248, 480),            // 2
    Opaque("diablo", 248, 480),            // 3
    Opaque("diablo", 248, 480),            // 4
    Opaque("diablo", 248, 480),            // 5
    Opaque("diablo", 248, 480),            // 6
    Opaque("diablo", 248, 480),            // 7
    Opaque("diablo", 248, 480),            // 8
    Opaque("diablo", 248, 480),            // 9
    Opaque("diablo", 248, 480),            // 10
    Opaque("diablo", 248, 480),            // 11
    Opaque("diablo", 248, 480),            // 12
    Opaque("diablo", 248, 480),            // 13
    Opaque("diablo", 248, 480),            // 14
    Opaque("diablo", 248, 480),            // 15
    Opaque("diablo", 248, 480),            // 16
    Opaque("diablo", 248, 480),            // 17
    Opaque("diablo", 248, 480),            // 18
    Opaque("diablo", 248, 480),            // 19
    Opaque("diablo", 248, 480),            // 20
    Keyed("freeDiablo", 169, 228, kBlue),  // 21
    Opaque("FonDiablo", 248, 480),         // 22
};

constexpr PictureInfo kMore[kMoreCount] = {
    Keyed("FreeGames", 245, 30, kBlue),  // 0
    Opaque("youChoice", 95, 44),         // 1
    Opaque("cr05", 32, 43),              // 2
    Opaque("cr1", 32, 43),               // 3
    Opaque("cr2", 32, 43),               // 4
    Opaque("cr5", 32, 43),               // 5
    Opaque("cr10", 32, 43),              // 6
    Opaque("helpstart", 135, 38),        // 7
    Opaque("HelpScreen", 565, 263),      // 8
    Opaque("HelpScreen", 565, 263),      // 9
    Opaque("HelpScreen", 565, 263),      // 10
    Opaque("HelpScreen", 565, 263),      // 11
    Opaque("HelpScreen", 565, 263),      // 12
    Opaque("HelpScreen", 565, 263),      // 13
    Keyed("Stakan", 26, 36, kBlue),      // 14
    Keyed("Stakan", 26, 36, kBlue),      // 15
    Keyed("Stakan", 26, 36, kBlue),      // 16
    Keyed("Stakan", 26, 36, kBlue),      // 17
    Keyed("Stakan", 26, 36, kBlue),      // 18
    Opaque("rushka", 57, 15),            // 19
    Keyed("sliv", 346, 39, kBlue),       // 20
    Opaque("callAtt", 120, 38),          // 21
    Opaque("callAtt", 120, 38),          // 22
    Opaque("05", 26, 18),                // 23
    Opaque("ServiceScr", 565, 263),      // 24
    Opaque("GreenDiablo", 104, 84),      // 25
    Opaque("GreenDiablo", 104, 84),      // 26
    Opaque("credits", 30, 20),           // 27
    Opaque("credits", 30, 20),           // 28
    Opaque("credits", 30, 20),           // 29
    Opaque("credits", 30, 20),           // 30
    Opaque("credits", 30, 20),           // 31
    Opaque("noActivcredits", 30, 20),    // 32
    Opaque("noActivcredits", 30, 20),    // 33
    Opaque("noActivcredits", 30, 20),    // 34
    Opaque("noActivcredits", 30, 20),    // 35
    Opaque("noActivcredits", 30, 20),    // 36
};

constexpr PictureInfo kCrazy[kCrazyCount] = {
    Keyed("head", 104, 160, kBlue),      // 0
    Keyed("leftKulak", 51, 53, kBlue),   // 1
    Keyed("leftHand", 68, 76, kBlue),    // 2
    Keyed("rightKulak", 51, 53, kBlue),  // 3
    Keyed("rightHand", 68, 74, kBlue),   // 4
    Keyed("body", 114, 95, kBlue),       // 5
    Keyed("hvost", 102, 143, kBlue),     // 6
    Opaque("fon", 640, 480),             // 7
    Opaque("fon", 640, 480),             // 8
};

// Every picture name of assets/Pictures.h points at the pictures it names:
// a run's pictures all carry its catalogue name and size, and a run of
// several names starts and ends with the right ones.
constexpr bool SameText(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return false;
    for (; *a != '\0' && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}

template <int N>
constexpr bool Run(const PictureInfo (&list)[N], int first, int count, const char* name) {
    if (first < 0 || count < 1 || first + count > N) return false;
    for (int i = first; i < first + count; ++i)
        if (!SameText(list[i].Name, name) || list[i].Width != list[first].Width ||
            list[i].Height != list[first].Height)
            return false;
    return true;
}

template <int N>
constexpr bool Ends(const PictureInfo (&list)[N], int first, int count, const char* firstName, const char* lastName) {
    return first >= 0 && count >= 1 && first + count <= N && SameText(list[first].Name, firstName) &&
           SameText(list[first + count - 1].Name, lastName);
}

static_assert(Run(kReels, kReelsScreen, 1, "screen"));
static_assert(Run(kReels, kReelsManAnim, kReelsManAnimCount, "ManAnim"));
static_assert(Run(kReels, kReelsCandle, kReelsCandleCount, "svecha"));
static_assert(Run(kReels, kReelsReelFrame, 1, "ramka"));
static_assert(Run(kReels, kReelsClearReel, 1, "ClearReel"));
static_assert(Run(kReels, kReelsBorderReel, 1, "borderReel"));
static_assert(Run(kReels, kReelsSmallClearReel, 1, "SmallClearRel"));
static_assert(Run(kReels, kReelsRotateReel, kReelsRotateReelCount, "rotateReel"));
static_assert(Run(kReels, kReelsFireBottle, kReelsFireBottleCount, "firebootle"));
static_assert(Run(kReels, kReelsBonusTab, 1, "bonustab"));
static_assert(Run(kReels, kReelsDouble, 1, "double"));
static_assert(Run(kReels, kReelsBetPrompt, 1, "p1to180cr"));
static_assert(Run(kReels, kReelsYourPrize, 1, "youPrize"));
static_assert(Run(kReels, kReelsYouWin, 1, "youwin"));
static_assert(Run(kReels, kReelsLose, 1, "lose"));
static_assert(Run(kReels, kReelsDraw, 1, "draw"));
static_assert(Run(kReels, kReelsBonElAnim, kReelsBonElAnimCount, "bonElAnim"));
static_assert(Run(kReels, kReelsBanner, 1, "") && kReelsBanner == kReelsCount - 1);

static_assert(Run(kItems, kItemsUp, kItemsSymbolCount, "up"));
static_assert(Run(kItems, kItemsCenter, kItemsSymbolCount, "center"));
static_assert(Run(kItems, kItemsBottom, kItemsSymbolCount, "bottom") &&
              kItemsBottom + kItemsSymbolCount == kItemsCount);

static_assert(Ends(kLine, kLineWinLine, kLineWinLineCount, "line1", "line9"));
static_assert(Ends(kLine, kLineCellFrame, kLineCellFrameCount, "bord1", "bord9") &&
              kLineCellFrame + kLineCellFrameCount == kLineCount);

static_assert(Run(kLineNum, kLineNumLeft, kLineNumSideCount, "left"));
static_assert(Run(kLineNum, kLineNumRight, kLineNumSideCount, "right") &&
              kLineNumRight + kLineNumSideCount == kLineNumCount);

static_assert(Run(kFonts, kFontsStandard, kFontsDigitCount, "standard"));
static_assert(Run(kFonts, kFontsRed, kFontsDigitCount, "red"));
static_assert(Run(kFonts, kFontsYellow, kFontsDigitCount, "yellow"));
static_assert(Run(kFonts, kFontsBig, kFontsDigitCount, "big") && kFontsBig + kFontsDigitCount == kFontsCount);

static_assert(Run(kCard, kCardFace, kCardFaceCount, "cards"));
static_assert(Run(kCard, kCardJoker, 1, "jocker"));
static_assert(Run(kCard, kCardBack, 1, "rubashka") && kCardBack == kCardCount - 1);

static_assert(Run(kBonus, kBonusLeftScreen, 1, "leftscr"));
static_assert(Run(kBonus, kBonusRightScreen, 1, "rightscr"));
static_assert(Run(kBonus, kBonusCaption, 1, "dada"));
static_assert(Ends(kBonus, kBonusCandle, kBonusCandleCount, "svecha1", "svecha2"));
static_assert(Ends(kBonus, kBonusBarrel, kBonusBarrelCount, "bochka", "bochka"));
static_assert(Ends(kBonus, kBonusBottle, kBonusBottleCount, "bottleUp", "bottleNotOk"));
static_assert(Ends(kBonus, kBonusPan, kBonusPanCount, "kastrula", "kastruleLose"));
static_assert(Ends(kBonus, kBonusMeat, kBonusMeatCount, "myaso", "myasoBad"));
static_assert(Ends(kBonus, kBonusHat, kBonusHatCount, "shlyapa", "shlyapaLose"));
static_assert(Ends(kBonus, kBonusBox, kBonusBoxCount, "yashik", "YashikLose") &&
              !kBonus[kBonusBox + kBonusBoxCount - 1].HasPicture);
static_assert(Run(kBonus, kBonusEmptyBarrel, kBonusEmptyBarrelCount, "lose"));
static_assert(Run(kBonus, kBonusWinBadge, 1, "win"));
static_assert(Run(kBonus, kBonusMultBadge, 1, "mult") && kBonusMultBadge == kBonusCount - 1);

static_assert(Run(kDiablo, kDiabloRising, kDiabloRisingCount, "diablo"));
static_assert(Run(kDiablo, kDiabloFreeDiablo, 1, "freeDiablo"));
static_assert(Run(kDiablo, kDiabloBackground, 1, "FonDiablo") && kDiabloBackground == kDiabloCount - 1);

static_assert(Run(kMore, kMoreFreeGames, 1, "FreeGames"));
static_assert(Run(kMore, kMoreYourChoice, 1, "youChoice"));
static_assert(Ends(kMore, kMoreDenominationBadge, kMoreDenominationBadgeCount, "cr05", "cr10"));
static_assert(Run(kMore, kMoreHelpStart, 1, "helpstart"));
static_assert(Run(kMore, kMoreHelpPage0, kMoreHelpPageCount, "HelpScreen"));
static_assert(Run(kMore, kMoreGlass, kMoreGlassCount, "Stakan"));
static_assert(Run(kMore, kMoreTap, 1, "rushka"));
static_assert(Run(kMore, kMorePayoutPanel, 1, "sliv"));
static_assert(Run(kMore, kMoreCallAttendant, kMoreCallAttendantCount, "callAtt"));
static_assert(Run(kMore, kMoreHalfCredit, 1, "05"));
static_assert(Run(kMore, kMoreServiceScreen, 1, "ServiceScr"));
static_assert(Run(kMore, kMoreGreenDiablo, kMoreGreenDiabloCount, "GreenDiablo"));
static_assert(Run(kMore, kMoreCreditsLit, kMoreCreditsLitCount, "credits"));
static_assert(Run(kMore, kMoreCreditsDark, kMoreCreditsDarkCount, "noActivcredits"));

static_assert(Run(kCrazy, kCrazyHead, 1, "head"));
static_assert(Run(kCrazy, kCrazyLeftFist, 1, "leftKulak"));
static_assert(Run(kCrazy, kCrazyLeftArm, 1, "leftHand"));
static_assert(Run(kCrazy, kCrazyRightFist, 1, "rightKulak"));
static_assert(Run(kCrazy, kCrazyRightArm, 1, "rightHand"));
static_assert(Run(kCrazy, kCrazyBody, 1, "body"));
static_assert(Run(kCrazy, kCrazyTail, 1, "hvost"));
static_assert(Run(kCrazy, kCrazyFlash, 1, "fon"));
static_assert(Run(kCrazy, kCrazyScene, 1, "fon") && kCrazyScene == kCrazyCount - 1);

// The attendant's audit screens (a list of this cabinet's own, after the
// ten of the game).
constexpr PictureInfo kAudit[kAuditCount] = {
    Opaque("AuditScreen", 640, 480),         // 0 the page background
    Opaque("ResetArmed", 620, 22),           // 1 the keys bar of an armed period reset
    Opaque("RowBand", 612, 13),              // 2 behind every other table row
    Keyed("TitleMeters", 400, 30, kBlue),    // 3 page titles, one per page
    Keyed("TitleBills", 400, 30, kBlue),     // 4
    Keyed("TitleGames", 400, 30, kBlue),     // 5
    Keyed("TitleEvents", 400, 30, kBlue),    // 6
    Keyed("TitleBillLog", 400, 30, kBlue),   // 7
    Keyed("TitleIdentity", 400, 30, kBlue),  // 8
    Keyed("TitleRecall", 400, 30, kBlue),    // 9
};
static_assert(Run(kAudit, kAuditBackground, 1, "AuditScreen"));
static_assert(Run(kAudit, kAuditArmedPanel, 1, "ResetArmed"));
static_assert(Run(kAudit, kAuditRowBand, 1, "RowBand"));
static_assert(Ends(kAudit, kAuditTitle, kAuditTitleCount, "TitleMeters", "TitleRecall") &&
              kAuditTitle + kAuditTitleCount == kAuditCount);

const ImageListInfo kLists[kImageListCount] = {
    {"DXImageListReels", "reels", kReelsCount, kReels},
    {"DXImageListItems", "items", kItemsCount, kItems},
    {"DXImageListLine", "line", kLineCount, kLine},
    {"DXImageListLineNum", "linenum", kLineNumCount, kLineNum},
    {"DXImageListFonts", "fonts", kFontsCount, kFonts},
    {"DXImageListCard", "card", kCardCount, kCard},
    {"DXImageListBonus", "bonus", kBonusCount, kBonus},
    {"DXImageListDiablo", "diablo", kDiabloCount, kDiablo},
    {"DXImageListMore", "more", kMoreCount, kMore},
    {"DXImageListCrazy", "crazy", kCrazyCount, kCrazy},
    {"DXImageListAudit", "audit", kAuditCount, kAudit},
};


}  // namespace

const ImageListInfo& ListInfo(ImageList list) { return kLists[static_cast<int>(list)]; }

const PictureInfo& PictureAt(ImageList list, int index) { return kLists[static_cast<int>(list)].Items[index]; }

const SoundInfo SoundCatalogue[kSoundCount] = {
    {"reels_start", false, 2.07},   // 0
    {"stop", false, 0.54},          // 1
    {"winstop", false, 0.59},       // 2
    {"wintada", false, 0.88},       // 3
    {"bet", false, 0.29},           // 4
    {"betdown", false, 0.36},       // 5
    {"line", false, 0.60},          // 6
    {"line", false, 0.60},          // 7
    {"line", false, 0.60},          // 8
    {"line", false, 0.60},          // 9
    {"line", false, 0.60},          // 10
    {"PokerEnter", true, 6.12},     // 11
    {"Tic", false, 0.05},           // 12
    {"karta", false, 0.22},         // 13
    {"wincard", false, 0.47},       // 14
    {"chert", false, 1.26},         // 15
    {"bonus-fon", true, 3.50},      // 16
    {"bill", false, 0.28},          // 17
    {"bochka", false, 0.47},        // 18
    {"bochka2", false, 1.07},       // 19
    {"bonusend", false, 0.41},      // 20
    {"sliv", true, 5.64},           // 21
    {"RandomSounds", false, 1.84},  // 22
    {"RandomSounds", false, 1.18},  // 23
    {"RandomSounds", false, 0.52},  // 24
    {"RandomSounds", false, 1.80},  // 25
    {"RandomSounds", false, 5.40},  // 26
    {"RandomSounds", false, 5.90},  // 27
    {"RandomSounds", false, 2.24},  // 28
    {"RandomSounds", false, 0.94},  // 29
    {"RandomSounds", false, 2.33},  // 30
    {"RandomSounds", false, 4.59},  // 31
    {"RandomSounds", false, 2.72},  // 32
    {"RandomSounds", false, 3.85},  // 33
    {"crazyFon", true, 7.35},       // 34
    {"crazyStart", false, 2.77},    // 35
};

std::vector<std::string> CatalogueFiles() {
    std::vector<std::string> files;
    for (const ImageListInfo& list : kLists)
        for (int i = 0; i < list.Count; ++i)
            if (list.Items[i].HasPicture) files.push_back(std::string(list.Dir) + "/" + std::to_string(i) + ".bmp");
    for (int i = 0; i < kSoundCount; ++i) files.push_back("sounds/" + std::to_string(i) + ".wav");
    for (const char* font : {"font/overlay.bmp", "font/overlay.txt", "font/print.bmp", "font/print.txt"})
        files.push_back(font);
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace korvath
