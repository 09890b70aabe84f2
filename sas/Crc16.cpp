#include "sas/Crc16.h"

#include <fstream>

namespace korvath::sas {

namespace {

constexpr std::array<uint16_t, 256> MakeTable() {
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t c = static_cast<uint16_t>(i);
        for (int k = 0; k < 8; ++k) c = (c & 1) ? static_cast<uint16_t>((c >> 1) ^ 0x8408) : static_cast<uint16_t>(c >> 1);
        table[i] = c;
    }
    return table;
}
constexpr std::array<uint16_t, 256> kTable = MakeTable();

uint16_t Step(uint16_t crc, uint8_t byte) {
    return static_cast<uint16_t>((crc >> 8) ^ kTable[(crc ^ byte) & 0xFF]);
}

// A linear map of 16-bit values over GF(2), as the images of the unit bits.
using Matrix = std::array<uint16_t, 16>;

uint16_t Apply(const Matrix& m, uint16_t v) {
    uint16_t r = 0;
    for (int i = 0; i < 16; ++i)
        if (v & (1u << i)) r ^= m[i];
    return r;
}

Matrix Compose(const Matrix& outer, const Matrix& inner) {  // outer after inner
    Matrix r{};
    for (int i = 0; i < 16; ++i) r[i] = Apply(outer, inner[i]);
    return r;
}

}  // namespace

uint16_t Crc16(const uint8_t* data, size_t size, uint16_t crc) {
    for (size_t i = 0; i < size; ++i) crc = Step(crc, data[i]);
    return crc;
}

void AppendCrc(std::vector<uint8_t>& message) {
    uint16_t crc = Crc16(message);
    message.push_back(static_cast<uint8_t>(crc & 0xFF));
    message.push_back(static_cast<uint8_t>(crc >> 8));
}

bool CrcMatches(const uint8_t* message, size_t size) {
    if (size < 2) return false;
    uint16_t crc = Crc16(message, size - 2);
    return message[size - 2] == (crc & 0xFF) && message[size - 1] == (crc >> 8);
}

RomSignature::RomSignature(uint16_t crcFromZero, uint64_t length) : base_(crcFromZero), length_(length) {
    Matrix power{};  // Z^(2^k), starting with Z
    for (int i = 0; i < 16; ++i) power[i] = Step(static_cast<uint16_t>(1u << i), 0);
    Matrix result{};
    for (int i = 0; i < 16; ++i) result[i] = static_cast<uint16_t>(1u << i);
    for (uint64_t n = length; n != 0; n >>= 1) {
        if (n & 1) result = Compose(power, result);
        power = Compose(power, power);
    }
    seedBit_ = result;
}

RomSignature RomSignature::OfFiles(const std::vector<std::string>& paths, std::string& error) {
    uint16_t crc = 0;
    uint64_t length = 0;
    std::vector<char> buffer(1 << 16);
    for (const std::string& path : paths) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            error = "cannot read " + path;
            return {};
        }
        while (in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            std::streamsize got = in.gcount();
            crc = Crc16(reinterpret_cast<const uint8_t*>(buffer.data()), static_cast<size_t>(got), crc);
            length += static_cast<uint64_t>(got);
        }
        if (in.bad()) {
            error = "cannot read " + path;
            return {};
        }
    }
    return RomSignature(crc, length);
}

uint16_t RomSignature::Sign(uint16_t seed) const { return static_cast<uint16_t>(base_ ^ Apply(seedBit_, seed)); }

}  // namespace korvath::sas
