// 32-bit machine arithmetic.
//
// The machine's counters are 32-bit integers that wrap on overflow, as the
// cabinet's original integers did. Signed overflow is undefined in C++, so
// every sum, difference and product of machine integers that can leave the
// 32-bit range goes through these helpers, which compute in unsigned
// arithmetic and convert back (two's complement, well defined since C++20).
#pragma once

#include <cstdint>

namespace korvath {

constexpr int32_t WrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

constexpr int32_t WrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

constexpr int32_t WrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

constexpr int32_t WrapNeg(int32_t a) { return WrapSub(0, a); }

// Truncating division; the one overflowing case (INT32_MIN / -1) wraps to
// INT32_MIN instead of trapping. Division by zero is the caller's to avoid.
constexpr int32_t WrapDiv(int32_t a, int32_t b) {
    if (b == -1) return WrapNeg(a);
    return a / b;
}

}  // namespace korvath
