// Plain words for what went wrong with a file.
#pragma once

#include <string>

namespace korvath {

// Plain words for an errno value of a file operation ("File access denied",
// "Disk full", ...).
std::string FileErrorText(int err);

}  // namespace korvath
