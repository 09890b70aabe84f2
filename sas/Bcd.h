// Packed BCD, most significant digit first, as the line carries amounts and
// meters: two digits a byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace korvath::sas {

// Writes value into bytes bytes (at most 10) of packed BCD. A value with
// more digits than fit rolls over, as a meter does: only its low 2 * bytes
// digits are kept.
void EncodeBcd(uint64_t value, uint8_t* out, size_t bytes);
void AppendBcd(std::vector<uint8_t>& out, uint64_t value, size_t bytes);

// The value of bytes bytes (at most 9) of packed BCD, or nothing when a
// nibble is not a decimal digit.
std::optional<uint64_t> DecodeBcd(const uint8_t* in, size_t bytes);

}  // namespace korvath::sas
