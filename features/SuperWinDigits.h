// The decimal digits of the super-win amount, from the left.
#pragma once

#include <cstdint>
#include <string>

namespace korvath {

// Digits of the amount's magnitude; "0" for 0.
inline std::string SuperWinText(int32_t amount) {
    const int64_t magnitude = amount < 0 ? -static_cast<int64_t>(amount) : amount;
    return std::to_string(magnitude);
}

}  // namespace korvath
