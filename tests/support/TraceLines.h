// Reading a trace in a test: its lines, and the value of a scalar key of a
// line.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace korvath::test {

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Value of a scalar key of a trace line.
inline int64_t Value(const std::string& line, const std::string& key) {
    const std::string tag = "\"" + key + "\":";
    const size_t at = line.find(tag);
    if (at == std::string::npos) {
        ADD_FAILURE() << key << " missing in " << line;
        return 0;
    }
    return std::stoll(line.substr(at + tag.size()));
}

}  // namespace korvath::test
