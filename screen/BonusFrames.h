// The landmark frames of the bonus game's objects: an object's whole visible
// state is its frame, the index of its picture in the bonus image list.
#pragma once

#include <cstdint>

namespace korvath::bonus {

inline constexpr int32_t kBarrelClosed = 8;
inline constexpr int32_t kBarrelOpen = 14;
inline constexpr int32_t kEmptyFirst = 93;
inline constexpr int32_t kEmptyRest = 95;
// The highest frame a barrel may hold.
inline constexpr int32_t kLastFrame = 96;

// Landmark frames of the five object kinds: bottle, pan, meat, hat, box.
inline constexpr int32_t kKindFirst[5] = {15, 28, 49, 70, 81};
inline constexpr int32_t kKindRest[5] = {17, 30, 51, 72, 83};
inline constexpr int32_t kKindOpened[5] = {22, 30, 51, 72, 83};
inline constexpr int32_t kKindWonLast[5] = {26, 39, 55, 76, 88};
inline constexpr int32_t kKindLostFirst[5] = {27, 40, 56, 77, 89};
inline constexpr int32_t kKindLostLast[5] = {27, 48, 69, 80, 91};

}  // namespace korvath::bonus
