#include "core/Report.h"

#include <string>

namespace korvath {

void Report(std::ostream& out, std::string_view text) {
    std::string line;
    line.reserve(text.size() + 10);
    line.append("korvath: ").append(text).push_back('\n');
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    out.flush();
}

}  // namespace korvath
