// SDL keys as the cabinet's virtual-key codes.
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <cstdint>

namespace korvath {

// Virtual-key code of an SDL key event, 0 for keys the cabinet ignores:
// main-row digits 48..57, letters 65..90 whatever Shift or Caps Lock, Enter
// and keypad Enter 13, Esc 27, F9 120, Alt 18, keypad digits 96..105; other
// keys by their usual virtual-key codes where one exists.
uint16_t VirtualKey(const SDL_Keysym& key);
// Shift byte of the modifier state: bit 0 Shift, bit 1 Alt, bit 2 Ctrl.
uint8_t ShiftByte(uint16_t sdlMod);

}  // namespace korvath
