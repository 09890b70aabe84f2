// CRC-16/KERMIT, the ROM signature, packed BCD and the calendar.
#include <gtest/gtest.h>

#include <random>

#include "Fixture.h"
#include "sas/Bcd.h"
#include "sas/Crc16.h"
#include "sas/SasView.h"

namespace korvath::sas {
namespace {

using test::Hex;

TEST(Crc16, PublishedVectors) {
    const std::string check = "123456789";
    EXPECT_EQ(Crc16(reinterpret_cast<const uint8_t*>(check.data()), check.size()), 0x2189);
    struct Case {
        const char* body;
        const char* sent;
    } cases[] = {
        {"01 01", "01 01 51 08"},
        {"01 21 00 00", "01 21 00 00 5C 45"},
        {"01 72 02 FF 00", "01 72 02 FF 00 0F 22"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> message = Hex(c.body);
        AppendCrc(message);
        EXPECT_EQ(message, Hex(c.sent)) << c.body;
        EXPECT_TRUE(CrcMatches(message.data(), message.size()));
        for (size_t i = 0; i < message.size(); ++i) {
            std::vector<uint8_t> bad = message;
            bad[i] ^= 0x10;
            EXPECT_FALSE(CrcMatches(bad.data(), bad.size())) << c.body << " byte " << i;
        }
    }
    EXPECT_FALSE(CrcMatches(nullptr, 0));
}

// The signature from a seed equals the CRC of the whole body started from
// that seed, for bodies of every small length and a large one.
TEST(RomSignature, EqualsTheCrcStartedFromTheSeed) {
    std::mt19937 random(7);
    for (size_t length : {size_t{0}, size_t{1}, size_t{2}, size_t{3}, size_t{17}, size_t{256}, size_t{100000}}) {
        std::vector<uint8_t> body(length);
        for (uint8_t& b : body) b = static_cast<uint8_t>(random());
        RomSignature rom(Crc16(body), length);
        for (uint16_t seed : {0x0000, 0x0001, 0x8000, 0x1234, 0xFFFF, 0xBEEF}) {
            EXPECT_EQ(rom.Sign(seed), Crc16(body, seed)) << "length " << length << " seed " << seed;
        }
    }
}

TEST(RomSignature, OfFilesReadsThemInOrderAsOneBody) {
    char dirTemplate[] = "/tmp/korvath-sas-rom-XXXXXX";
    std::string dir = mkdtemp(dirTemplate);
    auto write = [&](const std::string& name, const std::string& text) {
        FILE* f = fopen((dir + "/" + name).c_str(), "wb");
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
        return dir + "/" + name;
    };
    std::string a = write("a", "12345"), b = write("b", "6789");
    std::string error;
    RomSignature rom = RomSignature::OfFiles({a, b}, error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(rom.Length(), 9u);
    EXPECT_EQ(rom.Sign(0), 0x2189);
    RomSignature swapped = RomSignature::OfFiles({b, a}, error);
    EXPECT_NE(swapped.Sign(0), 0x2189);
    RomSignature missing = RomSignature::OfFiles({a, dir + "/none"}, error);
    EXPECT_EQ(missing.Length(), 0u);
    EXPECT_NE(error.find("none"), std::string::npos);
    remove(a.c_str());
    remove(b.c_str());
    rmdir(dir.c_str());
}

TEST(Bcd, EncodesWithRolloverAndDecodes) {
    struct Case {
        uint64_t value;
        size_t bytes;
        const char* encoded;
        uint64_t decoded;  // what the encoding reads back as
    } cases[] = {
        {0, 4, "00 00 00 00", 0},
        {12345678, 4, "12 34 56 78", 12345678},
        {99999999, 4, "99 99 99 99", 99999999},
        {100000000, 4, "00 00 00 00", 0},      // a meter rolls over at 10^8
        {1234567890, 4, "34 56 78 90", 34567890},
        {7, 1, "07", 7},
        {123, 1, "23", 23},
        {9999999999, 5, "99 99 99 99 99", 9999999999},
        {18446744073709551615ull, 10, "18 44 67 44 07 37 09 55 16 15", 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out;
        AppendBcd(out, c.value, c.bytes);
        EXPECT_EQ(out, Hex(c.encoded)) << c.value;
        if (c.bytes <= 9) {
            EXPECT_EQ(DecodeBcd(out.data(), out.size()), c.decoded) << c.value;
        }
    }
}

TEST(Bcd, RejectsNibblesThatAreNotDigits) {
    for (const char* bad : {"0A", "A0", "12 3F", "FF FF", "00 00 00 00 0B"}) {
        std::vector<uint8_t> in = Hex(bad);
        EXPECT_FALSE(DecodeBcd(in.data(), in.size())) << bad;
    }
    std::vector<uint8_t> ten(10, 0x11);
    EXPECT_FALSE(DecodeBcd(ten.data(), ten.size()));  // more than a 64-bit value is not read
}

TEST(Calendar, RoundTripsAndValidates) {
    EXPECT_EQ(ToEpochSeconds({2026, 12, 18, 21, 30, 45}), test::kWallSeconds);
    EXPECT_EQ(FromEpochSeconds(test::kWallSeconds), (DateTime{2026, 12, 18, 21, 30, 45}));
    EXPECT_EQ(FromEpochSeconds(0), (DateTime{1970, 1, 1, 0, 0, 0}));
    for (int64_t s = 0; s < int64_t{4102444800}; s += 86400 * 37 + 3671) EXPECT_EQ(ToEpochSeconds(FromEpochSeconds(s)), s);
    EXPECT_TRUE(Valid({2024, 2, 29, 23, 59, 59}));
    EXPECT_FALSE(Valid({2023, 2, 29, 0, 0, 0}));
    EXPECT_FALSE(Valid({2100, 2, 29, 0, 0, 0}));
    EXPECT_TRUE(Valid({2000, 2, 29, 0, 0, 0}));
    EXPECT_FALSE(Valid({2027, 13, 1, 0, 0, 0}));
    EXPECT_FALSE(Valid({2027, 4, 31, 0, 0, 0}));
    EXPECT_FALSE(Valid({2027, 1, 1, 24, 0, 0}));
    EXPECT_FALSE(Valid({2027, 1, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace korvath::sas
