// SDL keys to the cabinet's virtual-key codes and shift byte.
#include <gtest/gtest.h>

#include "platform/sdl/KeyMap.h"

namespace korvath::test {
namespace {

SDL_Keysym Key(SDL_Keycode sym, SDL_Scancode sc = SDL_SCANCODE_UNKNOWN, uint16_t mod = KMOD_NONE) {
    SDL_Keysym k{};
    k.sym = sym;
    k.scancode = sc;
    k.mod = mod;
    return k;
}

TEST(KeyMapTest, VirtualKeyCodes) {
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode scancode;
        uint16_t mod;
        uint16_t vk;
    };
    const Case cases[] = {
        {SDLK_a, SDL_SCANCODE_A, KMOD_NONE, 65},
        {SDLK_c, SDL_SCANCODE_C, KMOD_LSHIFT, 67},
        {SDLK_h, SDL_SCANCODE_H, KMOD_CAPS, 72},
        {SDLK_p, SDL_SCANCODE_P, KMOD_CAPS | KMOD_RSHIFT, 80},
        {SDLK_z, SDL_SCANCODE_Z, KMOD_NONE, 90},
        {SDLK_0, SDL_SCANCODE_0, KMOD_NONE, 48},
        {SDLK_1, SDL_SCANCODE_1, KMOD_LSHIFT, 49},
        {SDLK_9, SDL_SCANCODE_9, KMOD_NONE, 57},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NUM, 96},
        {SDLK_KP_1, SDL_SCANCODE_KP_1, KMOD_NUM, 97},
        {SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NUM, 101},
        {SDLK_KP_9, SDL_SCANCODE_KP_9, KMOD_NUM, 105},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, 13},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NONE, 13},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, 13},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, 27},
        {SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, 112},
        {SDLK_F9, SDL_SCANCODE_F9, KMOD_NONE, 120},
        {SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, 123},
        {SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT, 18},
        {SDLK_RALT, SDL_SCANCODE_RALT, KMOD_RALT, 18},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, 16},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_RCTRL, 17},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, 32},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, 37},
        {SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, 38},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_NONE, 39},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_NONE, 40},
        // A Cyrillic layout: the letter's position gives the code.
        {0x441, SDL_SCANCODE_C, KMOD_NONE, 67},
        {SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP, KMOD_NONE, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VirtualKey(Key(c.sym, c.scancode, c.mod)), c.vk) << SDL_GetKeyName(c.sym) << " sym " << c.sym;
}

TEST(KeyMapTest, ShiftByteBits) {
    const struct {
        uint16_t mod;
        uint8_t shift;
    } cases[] = {
        {KMOD_NONE, 0},      {KMOD_LSHIFT, 1}, {KMOD_RSHIFT, 1}, {KMOD_LALT, 2},
        {KMOD_RALT, 2},      {KMOD_LCTRL, 4},  {KMOD_RCTRL, 4},  {KMOD_LSHIFT | KMOD_LALT | KMOD_RCTRL, 7},
        {KMOD_CAPS, 0},      {KMOD_NUM, 0},    {KMOD_LGUI, 0},   {KMOD_LALT | KMOD_CAPS | KMOD_NUM, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(ShiftByte(c.mod), c.shift) << "mod " << c.mod;
}

}  // namespace
}  // namespace korvath::test
