// One line of the program's own to the operator: "korvath: TEXT".
#pragma once

#include <ostream>
#include <string_view>

namespace korvath {

// The line goes out in one write and is flushed at once, so a program killed
// at any moment leaves whole lines behind it in a log, never a torn one.
void Report(std::ostream& out, std::string_view text);

}  // namespace korvath
