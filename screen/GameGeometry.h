// Where the game screens place their pictures: the reels and their symbols,
// the double-up cards and the bonus game's objects and badges. The games draw
// with these, and so does the game recall of the audit screens, which shows a
// past game at the very places it was played.
#pragma once

#include <cstdint>

#include "assets/Pictures.h"

namespace korvath::geometry {

// ---- the reels screen --------------------------------------------------------
// The gold frame round the reels, and the won line drawings over it.
inline constexpr int kReelFrameX = 37;
inline constexpr int kReelFrameY = 100;
// Reel `reel` (0..4): its strip, the window behind it at rest, the borders on
// either side, all with their tops at kReelTop.
inline constexpr int kReelTop = 105;
constexpr int ReelX(int reel) { return 49 + 112 * reel; }
constexpr int ReelWindowX(int reel) { return 54 + 112 * reel; }
constexpr int ReelBorderLeftX(int reel) { return 44 + 112 * reel; }
constexpr int ReelBorderRightX(int reel) { return 147 + 112 * reel; }
// The tops of the symbol pictures of the three rows of a reel at rest
// (kItemsUp, kItemsCenter, kItemsBottom), at ReelX.
inline constexpr int kItemTop[3] = {108, 180, 292};
inline constexpr int kItemRow[3] = {kItemsUp, kItemsCenter, kItemsBottom};
// The frame round a won cell.
constexpr int CellFrameX(int reel) { return 51 + 112 * reel; }
constexpr int CellFrameY(int row) { return 104 + 88 * row; }

// ---- the double-up screen ----------------------------------------------------
// Card 0 is the dealer's, 1..4 the four to choose from; each spans
// [CardLeft, CardRight) x [kCardTop, kCardBottom) at full width.
inline constexpr int kCardTop = 150;
inline constexpr int kCardBottom = 284;
constexpr int CardLeft(int card) { return card == 0 ? 60 : 90 + 100 * card; }
constexpr int CardRight(int card) { return card == 0 ? 151 : 181 + 100 * card; }
// The round's result over the cards.
inline constexpr int kYouWinX = 250, kYouWinY = 293;
inline constexpr int kLoseX = 269, kLoseY = 297;
inline constexpr int kDrawX = 273, kDrawY = 297;

// ---- the bonus game ----------------------------------------------------------
// Object `i` (0..4) at rest: its picture at (ObjectX(i), kObjectY) moved by
// the frame's ObjectOffset.
constexpr int ObjectX(int object) { return 60 + 100 * object; }
inline constexpr int kObjectY = 250;

struct Offset {
    int dx, dy;
};

// Where an object's picture sits relative to its barrel, by frame.
constexpr Offset ObjectOffset(int32_t frame) {
    if (frame < kBonusBottle) return {0, 0};          // barrel
    if (frame < kBonusPan) return {-14, 0};           // bottle
    if (frame < kBonusMeat) return {-30, -25};        // pan
    if (frame < kBonusHat) return {20, 30};           // meat
    if (frame < kBonusBox) return {-32, -10};         // hat
    if (frame < kBonusEmptyBarrel) return {-15, 20};  // box
    return {8, 20};                                   // empty barrel
}

// The prize badge of object `i` at (PrizeBadgeX(i), kBadgeY), its number in
// the red digits centred kPrizeNumberDx to the right, kBadgeNumberDy down;
// the multiplier badge at (MultBadgeX(i), kBadgeY + kMultBadgeDy), its number
// in the yellow digits kMultNumberDx to the right, as low as the prize's.
// (The game circles both round these places.)
constexpr int PrizeBadgeX(int object) { return 100 * object + 75; }
constexpr int MultBadgeX(int object) { return 100 * object + 52; }
inline constexpr int kBadgeY = 330;
inline constexpr int kMultBadgeDy = -6;
inline constexpr int kPrizeNumberDx = 38;
inline constexpr int kMultNumberDx = 17;
inline constexpr int kBadgeNumberDy = 4;

}  // namespace korvath::geometry
