// Writing a program's report to standard output so that a failure is seen.
// stdio keeps what it cannot write yet in its buffer: a full disk or a
// closed pipe shows at a later write, at the flush or only at the close.
#pragma once

#include <cstdio>
#include <string>

namespace korvath {

// Writes all of `text` to `out` and flushes it; false with the reason in
// `error` when any of it could not be written.
bool WriteAll(std::FILE* out, const std::string& text, std::string& error);

// Flushes and closes `out` (standard output, at the end of the program);
// false with the reason in `error` when its last bytes could not be written.
bool CloseOutput(std::FILE* out, std::string& error);

}  // namespace korvath
