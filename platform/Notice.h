// A notice on the whole cabinet screen: a start-up error or a lockup, in the
// cabinet's style (the hell scene of the super win behind it), its text
// wrapped to the 640x480 screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Platform.h"

namespace korvath {

// Breaks text into lines no wider than `width` pixels of the platform's print
// font (Platform::Print), at spaces; a word wider than a line is cut. A newline in the text
// always ends a line.
std::vector<std::string> WrapText(Platform& p, std::string_view text, int width);

// The text with every word wider than `width` pixels (a long path) shortened
// in its middle to "start...end" of that width, so that one word cannot push
// the rest of the text off the screen. The full text goes to stderr.
std::string ShortenLongWords(Platform& p, std::string_view text, int width);

// Draws the notice: `title` in bold and centred, `body` (its long words
// shortened) wrapped below it and
// `footer` (what the operator can do) at the bottom. Lines that do not fit
// the screen are left out, the last one shown ending in "...".
void DrawNotice(Platform& p, std::string_view title, std::string_view body, std::string_view footer);

}  // namespace korvath
