// SHA-256, to name the combination table a shard was played with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace korvath::sim {

// Lower-case hex digest of data.
std::string Sha256Hex(const void* data, size_t size);

}  // namespace korvath::sim
