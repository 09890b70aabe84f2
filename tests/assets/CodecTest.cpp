// The picture and sound file formats that the generator writes and the
// platform and the contact sheet read: what one writes the other reads back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/Bmp.h"
#include "assets/Catalogue.h"
#include "assets/LittleEndian.h"
#include "assets/Wave.h"

namespace korvath {
namespace {

TEST(BmpCodec, ReadsBackWhatItWritesAtEveryRowPadding) {
    for (int width : {1, 2, 3, 4, 5}) {
        const int height = 3;
        std::vector<uint32_t> rgb;
        for (int i = 0; i < width * height; ++i) rgb.push_back(0x010203u * static_cast<uint32_t>(i + 1) & 0xFFFFFF);
        const std::vector<uint8_t> file = EncodeBmp(width, height, rgb.data());
        BmpView v;
        std::string why;
        ASSERT_TRUE(ParseBmp(file.data(), file.size(), v, why)) << why;
        ASSERT_EQ(v.Width, width);
        ASSERT_EQ(v.Height, height);
        EXPECT_FALSE(v.TopDown);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                EXPECT_EQ(v.Rgb(x, y), rgb[static_cast<size_t>(y * width + x)]) << width << " wide, " << x << "," << y;
        // One byte short of the last row's pixels.
        EXPECT_FALSE(ParseBmp(file.data(), file.size() - 1 - (4 - width * 3 % 4) % 4, v, why));
        EXPECT_NE(why.find("is cut short"), std::string::npos) << why;
    }
}

TEST(BmpCodec, ReadsATopDownFileTopRowFirst) {
    const uint32_t rgb[] = {0x112233, 0x445566};  // 1 wide, 2 high
    std::vector<uint8_t> file = EncodeBmp(1, 2, rgb);
    // Negative height: the rows as stored are top first; swap them to match.
    const uint32_t h = static_cast<uint32_t>(-2);
    for (int i = 0; i < 4; ++i) file[22 + i] = static_cast<uint8_t>(h >> (8 * i));
    std::swap_ranges(file.begin() + 54, file.begin() + 58, file.begin() + 58);
    BmpView v;
    std::string why;
    ASSERT_TRUE(ParseBmp(file.data(), file.size(), v, why)) << why;
    EXPECT_TRUE(v.TopDown);
    EXPECT_EQ(v.Rgb(0, 0), 0x112233u);
    EXPECT_EQ(v.Rgb(0, 1), 0x445566u);
}

// A WAVE file of the given chunks, each an id and its body.
std::vector<uint8_t> Riff(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& chunks,
                          size_t cutBy = 0) {
    std::vector<uint8_t> v = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    for (const auto& [id, body] : chunks) {
        v.insert(v.end(), id.begin(), id.end());
        StoreU32(v, static_cast<uint32_t>(body.size()));
        v.insert(v.end(), body.begin(), body.end());
        if (body.size() & 1) v.push_back(0);
    }
    v.resize(v.size() - cutBy);
    return v;
}

std::vector<uint8_t> Format(uint16_t bits) {
    std::vector<uint8_t> f;
    StoreU16(f, 1);
    StoreU16(f, 1);
    StoreU32(f, 22050);
    StoreU32(f, 22050u * bits / 8);
    StoreU16(f, bits / 8);
    StoreU16(f, bits);
    return f;
}

TEST(WaveCodec, ReadsBackTheSamplesItWrites) {
    for (size_t n : {0u, 1u, 2u, 7u}) {
        std::vector<uint8_t> samples;
        for (size_t i = 0; i < n; ++i) samples.push_back(static_cast<uint8_t>(100 + i));
        const std::vector<uint8_t> file = EncodeWav(samples);
        WaveView w;
        std::string why;
        ASSERT_TRUE(ParseWave(file.data(), file.size(), w, why)) << why;
        EXPECT_TRUE(w.HaveFormat);
        EXPECT_FALSE(w.CutShort);
        EXPECT_EQ(w.Format, 1);
        EXPECT_EQ(w.Channels, 1);
        EXPECT_EQ(w.Bits, 8);
        EXPECT_EQ(w.Rate, static_cast<uint32_t>(kWaveRate));
        ASSERT_NE(w.Samples, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(w.Samples, w.Samples + w.Bytes), samples) << n << " samples";
    }
}

TEST(WaveCodec, WalksTheChunksInOrderUpToTheFirstThatIsCutShort) {
    const std::vector<uint8_t> data = {1, 2, 3, 4};
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        bool ok, haveFormat, cutShort;
        size_t bytes;  // of the data chunk taken; 0: none
        const char* why;
    };
    const std::vector<uint8_t> other = {9, 9};
    const Case cases[] = {
        {"format, other, data", Riff({{"fmt ", Format(16)}, {"LIST", other}, {"data", data}}), true, true, false, 4, ""},
        {"the last data chunk", Riff({{"fmt ", Format(8)}, {"data", other}, {"data", data}}), true, true, false, 4, ""},
        {"data cut short", Riff({{"fmt ", Format(8)}, {"data", data}}, 1), true, true, true, 0, ""},
        {"format cut short", Riff({{"LIST", data}, {"fmt ", Format(8)}}, 10), true, false, true, 0, ""},
        // Bytes after the last chunk too few for a chunk header are no chunk.
        {"a stray byte at the end", [&] {
             std::vector<uint8_t> f = EncodeWav(data);
             f.push_back(0);
             return f;
         }(), true, true, false, 4, ""},
        {"a damaged format", Riff({{"fmt ", std::vector<uint8_t>(15, 1)}}), false, false, false, 0,
         "has a damaged format chunk"},
        {"no RIFF", std::vector<uint8_t>(16, 'x'), false, false, false, 0, "is not a RIFF WAVE sound"},
        {"too short for RIFF", {'R', 'I', 'F', 'F'}, false, false, false, 0, "is not a RIFF WAVE sound"},
    };
    for (const Case& c : cases) {
        WaveView w;
        std::string why;
        EXPECT_EQ(ParseWave(c.file.data(), c.file.size(), w, why), c.ok) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
        if (!c.ok) continue;
        EXPECT_EQ(w.HaveFormat, c.haveFormat) << c.name;
        EXPECT_EQ(w.CutShort, c.cutShort) << c.name;
        EXPECT_EQ(w.Samples ? w.Bytes : 0, c.bytes) << c.name;
    }
}

}  // namespace
}  // namespace korvath
