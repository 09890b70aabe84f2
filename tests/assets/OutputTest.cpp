// The generator's finishing pass and file encoders.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "tools/assetgen/Output.h"

namespace korvath::gen {
namespace {

// A surface of one premultiplied ARGB colour.
cairo_surface_t* Flat(int w, int h, double r, double g, double b, double a) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, r, g, b, a);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
}

Image FinishFlat(const PictureInfo& info, double r, double g, double b, double a) {
    cairo_surface_t* s = Flat(info.Width, info.Height, r, g, b, a);
    Image image = Finish(s, info);
    cairo_surface_destroy(s);
    return image;
}

TEST(Finish, ThinCoverageBecomesTheExactKey) {
    const PictureInfo info{"t", 8, 8, true, 0x0302FF, true};
    for (double a : {0.0, 0.2, 0.49}) {
        const Image image = FinishFlat(info, 1, 0, 0, a);
        for (uint32_t p : image.Rgb) ASSERT_EQ(p, 0x0302FFu) << "alpha " << a;
    }
}

TEST(Finish, HalfCoverageAndMoreBecomesOpaqueInItsOwnColour) {
    const PictureInfo info{"t", 8, 8, true, 0x0000FF, true};
    // Red at 60 % coverage: unpremultiplied it is pure red, exact in RGB565.
    const Image image = FinishFlat(info, 1, 0, 0, 0.6);
    for (uint32_t p : image.Rgb) ASSERT_EQ(p, 0xFF0000u);
}

TEST(Finish, OpaquePixelsNeverMatchTheKeyIn565) {
    struct Row {
        uint32_t Key;
        double R, G, B;
    };
    const Row rows[] = {{0x0000FF, 0, 0, 1}, {0x0302FF, 0, 0, 1}, {0x0302FF, 3 / 255.0, 2 / 255.0, 1},
                        {0xFFFFFF, 1, 1, 1}, {0x000000, 0, 0, 0}, {0x1D1510, 0x1D / 255.0, 0x15 / 255.0, 0x10 / 255.0}};
    for (const Row& r : rows) {
        const PictureInfo info{"t", 8, 8, true, r.Key, true};
        const Image image = FinishFlat(info, r.R, r.G, r.B, 1.0);
        for (uint32_t p : image.Rgb) {
            ASSERT_NE(p, r.Key);
            ASSERT_NE(To565(p), To565(r.Key)) << std::hex << r.Key;
            // Still close to what was painted.
            for (int shift : {16, 8, 0})
                ASSERT_LE(std::abs(static_cast<int>((p >> shift) & 255) - static_cast<int>((r.Key >> shift) & 255)), 12)
                    << std::hex << r.Key << " " << p;
        }
    }
}

TEST(Finish, PicturesWithoutKeyAreComposedOverBlack) {
    const PictureInfo info{"t", 16, 16, false, 0, true};
    const Image image = FinishFlat(info, 1, 1, 1, 0.0);
    for (uint32_t p : image.Rgb) ASSERT_EQ(p, 0u);
    // White at half coverage averages to mid grey over the dither pattern.
    const Image half = FinishFlat(info, 1, 1, 1, 0.5);
    double sum = 0;
    for (uint32_t p : half.Rgb) sum += (p >> 16) & 255;
    EXPECT_NEAR(sum / half.Rgb.size(), 128.0, 2.0);
}

TEST(Finish, ColoursExactIn565StayFlatAndOthersDitherToTheirValue) {
    const PictureInfo info{"t", 16, 16, false, 0, true};
    const uint32_t exact = Expand565(To565(0x52A4D6));
    const Image flat =
        FinishFlat(info, ((exact >> 16) & 255) / 255.0, ((exact >> 8) & 255) / 255.0, (exact & 255) / 255.0, 1.0);
    for (uint32_t p : flat.Rgb) ASSERT_EQ(p, exact);

    const Image mid = FinishFlat(info, 100 / 255.0, 100 / 255.0, 100 / 255.0, 1.0);
    double red = 0, green = 0;
    bool varied = false;
    for (uint32_t p : mid.Rgb) {
        red += (p >> 16) & 255;
        green += (p >> 8) & 255;
        varied = varied || p != mid.Rgb[0];
        ASSERT_EQ(Expand565(To565(p)), p);  // every pixel is a 565 value
    }
    EXPECT_TRUE(varied);
    EXPECT_NEAR(red / mid.Rgb.size(), 100.0, 1.0);
    EXPECT_NEAR(green / mid.Rgb.size(), 100.0, 1.0);
}

uint32_t Le32(const std::vector<uint8_t>& v, size_t i) {
    return v[i] | v[i + 1] << 8 | v[i + 2] << 16 | v[i + 3] << 24;
}

TEST(Encode, BmpIsBottomUp24BitWithPaddedRows) {
    Image image;
    image.Width = 5;  // 15 bytes a row, padded to 16
    image.Height = 2;
    image.Rgb = {0x112233, 0, 0, 0, 0x445566, 0x778899, 0, 0, 0, 0xAABBCC};
    const std::vector<uint8_t> bmp = EncodeBmp(image);
    ASSERT_EQ(bmp.size(), 54u + 2 * 16);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(Le32(bmp, 2), bmp.size());
    EXPECT_EQ(Le32(bmp, 10), 54u);
    EXPECT_EQ(Le32(bmp, 14), 40u);
    EXPECT_EQ(Le32(bmp, 18), 5u);
    EXPECT_EQ(Le32(bmp, 22), 2u);
    EXPECT_EQ(bmp[28], 24);
    EXPECT_EQ(Le32(bmp, 30), 0u);
    // First stored row is the bottom one, blue-green-red.
    const uint8_t bottom[] = {0x99, 0x88, 0x77};
    EXPECT_EQ(std::memcmp(&bmp[54], bottom, 3), 0);
    const uint8_t lastOfBottom[] = {0xCC, 0xBB, 0xAA};
    EXPECT_EQ(std::memcmp(&bmp[54 + 12], lastOfBottom, 3), 0);
    const uint8_t top[] = {0x33, 0x22, 0x11};
    EXPECT_EQ(std::memcmp(&bmp[54 + 16], top, 3), 0);
}

TEST(Encode, WavIsMono8Bit22050) {
    const std::vector<uint8_t> samples = {128, 200, 50};
    const std::vector<uint8_t> wav = EncodeWav(samples);
    ASSERT_EQ(wav.size(), 44u + 4);  // odd data padded to even
    EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
    EXPECT_EQ(Le32(wav, 4), wav.size() - 8);
    EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(Le32(wav, 16), 16u);
    EXPECT_EQ(wav[20] | wav[21] << 8, 1);  // PCM
    EXPECT_EQ(wav[22] | wav[23] << 8, 1);  // mono
    EXPECT_EQ(Le32(wav, 24), 22050u);
    EXPECT_EQ(Le32(wav, 28), 22050u);
    EXPECT_EQ(wav[34] | wav[35] << 8, 8);
    EXPECT_EQ(std::memcmp(wav.data() + 36, "data", 4), 0);
    EXPECT_EQ(Le32(wav, 40), 3u);
    EXPECT_EQ(wav[45], 200);
}

TEST(Encode, Expand565RepeatsTheTopBits) {
    EXPECT_EQ(Expand565(0xFFFF), 0xFFFFFFu);
    EXPECT_EQ(Expand565(0), 0u);
    EXPECT_EQ(Expand565(To565(0x0302FF)), 0x0000FFu);
    EXPECT_EQ(Expand565(1 << 11 | 1 << 5 | 1), 0x080408u);
}

}  // namespace
}  // namespace korvath::gen
