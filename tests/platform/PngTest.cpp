// Screenshots: a PNG that a strict reader accepts, holding the surface's pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "Fixtures.h"
#include "core/Crc32.h"
#include "platform/Png.h"
#include "platform/Surface.h"

namespace korvath::test {
namespace {

uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

struct Decoded {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> raw;  // filter byte + RGB per row
    std::vector<std::string> chunks;
};

// Checks every chunk's CRC and the zlib framing; inflates stored blocks only.
Decoded Decode(const std::vector<uint8_t>& png) {
    Decoded d;
    const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_EQ(std::memcmp(png.data(), sig, 8), 0);
    std::vector<uint8_t> z;
    for (size_t at = 8; at + 12 <= png.size();) {
        uint32_t len = Be32(&png[at]);
        std::string type(reinterpret_cast<const char*>(&png[at + 4]), 4);
        d.chunks.push_back(type);
        EXPECT_LE(at + 12 + len, png.size());
        EXPECT_EQ(Crc32(&png[at + 4], len + 4), Be32(&png[at + 8 + len])) << type;
        if (type == "IHDR") {
            d.width = Be32(&png[at + 8]);
            d.height = Be32(&png[at + 12]);
            EXPECT_EQ(png[at + 16], 8);  // bit depth
            EXPECT_EQ(png[at + 17], 2);  // RGB
        }
        if (type == "IDAT") z.insert(z.end(), &png[at + 8], &png[at + 8] + len);
        at += 12 + len;
    }
    EXPECT_EQ((z[0] * 256 + z[1]) % 31, 0);
    EXPECT_EQ(z[0] & 0x0F, 8);
    size_t at = 2;
    for (bool last = false; !last;) {
        last = z[at] & 1;
        EXPECT_EQ(z[at] >> 1, 0) << "stored block expected";
        uint16_t n = uint16_t(z[at + 1] | z[at + 2] << 8), nn = uint16_t(z[at + 3] | z[at + 4] << 8);
        EXPECT_EQ(uint16_t(~n), nn);
        d.raw.insert(d.raw.end(), &z[at + 5], &z[at + 5] + n);
        at += 5 + n;
    }
    uint32_t a = 1, b = 0;
    for (uint8_t v : d.raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    EXPECT_EQ(Be32(&z[at]), b << 16 | a);
    EXPECT_EQ(at + 4, z.size());
    return d;
}

TEST(PngTest, CrcOfKnownText) {
    const char* text = "123456789";
    EXPECT_EQ(Crc32(reinterpret_cast<const uint8_t*>(text), 9), 0xCBF43926u);
}

TEST(PngTest, SurfaceRoundTrip) {
    auto assets = std::make_shared<Assets>();
    auto surface = std::make_unique<Surface>(assets);
    surface->Clear(0x0000);
    surface->FillRect(0, 0, 1, 1, 0xFFFF);
    surface->FillRect(639, 479, 640, 480, 0xF800);
    surface->FillRect(10, 20, 12, 21, 0x07E0);
    TempDir dir;
    const std::string path = dir.File("shot.png");
    ASSERT_TRUE(surface->WritePng(path));
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(png.size(), 640u * 480 * 3);
    Decoded d = Decode(png);
    EXPECT_EQ(d.chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    ASSERT_EQ(d.width, 640u);
    ASSERT_EQ(d.height, 480u);
    ASSERT_EQ(d.raw.size(), 480u * (640 * 3 + 1));
    auto rgb = [&](int x, int y) {
        const uint8_t* p = &d.raw[size_t(y) * (640 * 3 + 1) + 1 + size_t(x) * 3];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    };
    EXPECT_EQ(d.raw[0], 0);  // filter: none
    EXPECT_EQ(rgb(0, 0), 0xFFFFFFu);
    EXPECT_EQ(rgb(639, 479), 0xFF0000u);
    EXPECT_EQ(rgb(10, 20), 0x00FF00u);
    EXPECT_EQ(rgb(12, 20), 0u);
}

TEST(PngTest, UnwritablePathFails) {
    Surface surface(std::make_shared<Assets>());
    EXPECT_FALSE(surface.WritePng("/nonexistent-folder/shot.png"));
    EXPECT_EQ(errno, ENOENT);
}

}  // namespace
}  // namespace korvath::test
