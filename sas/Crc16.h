// CRC-16/KERMIT of the serial line (polynomial 0x1021 processed reflected,
// initial value 0, no final XOR, sent low byte first), and the ROM
// signature built on it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace korvath::sas {

// CRC of data, continuing from crc (0 to start a message).
uint16_t Crc16(const uint8_t* data, size_t size, uint16_t crc = 0);
inline uint16_t Crc16(const std::vector<uint8_t>& data, uint16_t crc = 0) {
    return Crc16(data.data(), data.size(), crc);
}

// Appends the CRC of everything in message, low byte first.
void AppendCrc(std::vector<uint8_t>& message);
// Whether the last two bytes of message are the CRC of the bytes before them.
bool CrcMatches(const uint8_t* message, size_t size);

// The CRC of a fixed body of data started from any seed. The CRC without a
// final XOR is affine in its start value: crc(seed, data) = crc(0, data) XOR
// Z^n(seed), where Z is the linear map of one zero byte and n the length.
// Z^n is kept as the images of the sixteen seed bits, so a signature costs
// sixteen XORs however large the files were.
class RomSignature {
public:
    RomSignature() = default;
    // From the CRC of the body started at 0 and its length in bytes.
    RomSignature(uint16_t crcFromZero, uint64_t length);
    // Reads the files once, in order, as one body. Fills error (and returns
    // an empty signature) when a file cannot be read.
    static RomSignature OfFiles(const std::vector<std::string>& paths, std::string& error);

    uint16_t Sign(uint16_t seed) const;
    uint64_t Length() const { return length_; }

private:
    uint16_t base_ = 0;
    uint64_t length_ = 0;
    std::array<uint16_t, 16> seedBit_{};  // Z^n applied to 1 << i
};

}  // namespace korvath::sas
