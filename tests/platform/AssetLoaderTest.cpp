// The asset readers: good files load exactly, every kind of bad file is
// refused with an error that names the item and says what to do.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "Fixtures.h"
#include "assets/Catalogue.h"
#include "platform/Assets.h"

namespace korvath::test {
namespace {

const std::string kItem = "DXImageListTest 7 \"sample\"";

std::vector<uint32_t> Pattern(int w, int h) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint32_t>((i * 40503u) & 0xF8FCF8);
    return px;
}

// Runs `load` and returns the AssetError text ("" when it loaded).
template <class F>
std::string ErrorOf(F load) {
    try {
        load();
    } catch (const AssetError& e) {
        return e.what();
    }
    return "";
}

void ExpectNamedError(const std::string& error, const std::string& item, const std::string& what) {
    EXPECT_NE(error.find(item), std::string::npos) << error;
    EXPECT_NE(error.find(what), std::string::npos) << error;
    EXPECT_NE(error.find("rebuild the program"), std::string::npos) << error;
}

TEST(PictureLoaderTest, ReadsBottomUpAndTopDownRowsAndTheColourKey) {
    TempDir dir;
    std::vector<uint32_t> px = Pattern(5, 3);  // odd width: rows are padded
    px[0] = 0x0302FF;                          // key
    px[7] = 0x0302FE;                          // one step off the key: drawn
    for (bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        std::string path = dir.File(topDown ? "td.bmp" : "bu.bmp");
        WriteFile(path, MakeBmp(5, 3, px, topDown));
        Picture p = LoadPicture(path, kItem, 5, 3, true, 0x0302FF);
        ASSERT_EQ(p.Width, 5);
        ASSERT_EQ(p.Height, 3);
        for (size_t i = 0; i < px.size(); ++i) {
            EXPECT_EQ(p.Pixels[i], Rgb565(px[i])) << i;
            EXPECT_EQ(p.Opaque[i], i == 0 ? 0 : 1) << i;
        }
        ASSERT_EQ(p.RowSpans.size(), 4u);
        EXPECT_EQ(p.Spans[0].Start, 1);
        EXPECT_EQ(p.Spans[0].Length, 4);
    }
}

TEST(PictureLoaderTest, OpaquePictureIgnoresTheKey) {
    TempDir dir;
    std::vector<uint32_t> px(4, 0x0000FF);
    WriteFile(dir.File("p.bmp"), MakeBmp(2, 2, px));
    Picture p = LoadPicture(dir.File("p.bmp"), kItem, 2, 2, false, 0x0000FF);
    EXPECT_EQ(p.Opaque, std::vector<uint8_t>(4, 1));
    EXPECT_TRUE(p.Spans.empty());
}

TEST(PictureLoaderTest, RefusesBadFiles) {
    TempDir dir;
    const std::vector<uint32_t> px = Pattern(4, 3);
    std::vector<uint8_t> cut = MakeBmp(4, 3, px);
    cut.resize(cut.size() - 5);
    std::vector<uint8_t> notBmp = MakeBmp(4, 3, px);
    notBmp[0] = 'X';
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;  // empty: no file at all
        const char* what;
    };
    const Case cases[] = {
        {"missing", {}, "is missing"},
        {"wrong width", MakeBmp(5, 3, Pattern(5, 3)), "is 5x3 pixels, expected 4x3"},
        {"wrong height", MakeBmp(4, 2, Pattern(4, 2)), "is 4x2 pixels, expected 4x3"},
        {"32-bit", MakeBmp(4, 3, px, false, 32), "32-bit BMP"},
        {"cut short", cut, "cut short"},
        {"not a BMP", notBmp, "not a BMP"},
        {"empty file", std::vector<uint8_t>{'B'}, "not a BMP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.File(std::string(c.name) + ".bmp");
        if (!c.bytes.empty()) WriteFile(path, c.bytes);
        std::string error = ErrorOf([&] { LoadPicture(path, kItem, 4, 3, true, 0); });
        ExpectNamedError(error, kItem, c.what);
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
}

TEST(SoundLoaderTest, ReadsSamplesAndTakesTheLoopFlag) {
    TempDir dir;
    WriteFile(dir.File("s.wav"), MakeWav(2205));
    Sound s = LoadSound(dir.File("s.wav"), kItem, true, 0.10);
    EXPECT_TRUE(s.Looped);
    ASSERT_EQ(s.Samples.size(), 2205u);
    EXPECT_EQ(s.Samples[3], 131);
    // Within 10 ms of the catalogue either way.
    WriteFile(dir.File("t.wav"), MakeWav(2205 + 220));
    EXPECT_EQ(LoadSound(dir.File("t.wav"), kItem, false, 0.10).Samples.size(), 2425u);
    WriteFile(dir.File("u.wav"), MakeWav(2205 - 220));
    EXPECT_FALSE(LoadSound(dir.File("u.wav"), kItem, false, 0.10).Looped);
}

TEST(SoundLoaderTest, RefusesBadFiles) {
    TempDir dir;
    std::vector<uint8_t> cut = MakeWav(2205);
    cut.resize(cut.size() - 100);
    std::vector<uint8_t> noData = MakeWav(0);
    noData.resize(36);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* what;
    };
    const Case cases[] = {
        {"missing", {}, "is missing"},
        {"22 ms too long", MakeWav(2205 + 486), "lasts 0.122 s, expected 0.10 s"},
        {"too short", MakeWav(2205 - 250), "expected 0.10 s"},
        {"11025 Hz", MakeWav(1103, {1, 1, 11025, 8}), "11025 Hz"},
        {"stereo", MakeWav(4410, {1, 2, 22050, 8}), "2 channel(s)"},
        {"16 bit", MakeWav(4410, {1, 1, 22050, 16}), "16 bit"},
        {"compressed", MakeWav(2205, {2, 1, 22050, 8}), "format 2"},
        {"cut short", cut, "cut short"},
        {"no data", noData, "no sound data"},
        {"not RIFF", std::vector<uint8_t>(64, 'x'), "not a RIFF WAVE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.File(std::string(c.name) + ".wav");
        if (!c.bytes.empty()) WriteFile(path, c.bytes);
        ExpectNamedError(ErrorOf([&] { LoadSound(path, kItem, false, 0.10); }), kItem, c.what);
    }
}

std::string FontTable(int height, int glyphs) {
    std::string t = std::to_string(height) + "\n";
    for (int i = 0; i < glyphs; ++i) t += std::to_string(32 + i) + " " + std::to_string(i * 2) + " 3\n";
    return t;
}

TEST(OverlayFontLoaderTest, ReadsTheStripAndTheGlyphTable) {
    TempDir dir;
    std::vector<uint32_t> px(190 * 2, 0);
    px[190 + 5] = 0x808080;
    WriteFile(dir.File("f.bmp"), MakeBmp(190, 2, px));
    std::string t = FontTable(2, 95);
    WriteFile(dir.File("f.txt"), std::vector<uint8_t>(t.begin(), t.end()));
    OverlayFont f = LoadOverlayFont(dir.File("f.bmp"), dir.File("f.txt"));
    EXPECT_EQ(f.Height, 2);
    EXPECT_EQ(f.StripWidth, 190);
    EXPECT_EQ(f.X[94], 188);
    EXPECT_EQ(f.Advance[10], 3);
    EXPECT_EQ(f.Coverage[190 + 5], 0x80);
    EXPECT_EQ(f.Coverage[5], 0);

    const struct {
        std::string table;
        const char* what;
    } bad[] = {{FontTable(2, 94), "fewer than the 95 glyphs"},
               {FontTable(3, 95), "its glyph table says 3"},
               {"x\n", "strip height"},
               {"2\n32 0 3\n32 2 3\n", "bad glyph line for code 32"}};
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        WriteFile(dir.File("g.txt"), std::vector<uint8_t>(c.table.begin(), c.table.end()));
        ExpectNamedError(ErrorOf([&] { LoadOverlayFont(dir.File("f.bmp"), dir.File("g.txt")); }), "overlay font",
                         c.what);
    }
}

TEST(AssetFolderTest, EmptyFolderIsRefusedNamingTheFirstItem) {
    TempDir dir;
    std::string error = ErrorOf([&] { LoadAssets(dir.path()); });
    ExpectNamedError(error, "DXImageListReels 0 \"screen\"", "is missing");
    EXPECT_NE(error.find(dir.path() + "/reels/0.bmp"), std::string::npos) << error;
    // The item's problem survives the loaders' threads, without the remedy.
    try {
        LoadAssets(dir.path());
    } catch (const AssetError& e) {
        EXPECT_NE(e.Problem.find(dir.path() + "/reels/0.bmp"), std::string::npos) << e.Problem;
        EXPECT_EQ(e.Problem.find("rebuild"), std::string::npos) << e.Problem;
    }
}

TEST(AssetFolderTest, GeneratedAssetsMatchTheCatalogue) {
    const char* env = std::getenv("KORVATH_ASSETS");
    const std::string dir = env && *env ? env : KORVATH_BUILD_ASSETS;
    if (!std::filesystem::exists(dir + "/reels/0.bmp"))
        GTEST_SKIP() << "no generated assets in " << dir << " (build the assets target first)";
    std::shared_ptr<const Assets> a = LoadAssets(dir);
    for (int l = 0; l < kImageListCount; ++l) {
        const ImageListInfo& info = ListInfo(static_cast<ImageList>(l));
        ASSERT_EQ(a->Lists[l].size(), static_cast<size_t>(info.Count)) << info.Name;
        for (int i = 0; i < info.Count; ++i) {
            const Picture& p = a->Lists[l][static_cast<size_t>(i)];
            EXPECT_EQ(p.Width, info.Items[i].HasPicture ? info.Items[i].Width : 0) << info.Name << " " << i;
            EXPECT_EQ(p.Transparent, info.Items[i].HasPicture && info.Items[i].Transparent) << info.Name << " " << i;
        }
    }
    EXPECT_TRUE(a->Lists[static_cast<int>(ImageList::Bonus)][92].Pixels.empty());
    ASSERT_EQ(a->Sounds.size(), static_cast<size_t>(kSoundCount));
    EXPECT_TRUE(a->Sounds[11].Looped);
    EXPECT_FALSE(a->Sounds[6].Looped);
    EXPECT_GT(a->Font.Height, 0);
    EXPECT_GT(a->PrintFont.Height, a->Font.Height);
    EXPECT_EQ(a->PrintFont.Advance['0' - 32], a->PrintFont.Advance['W' - 32]);
}

TEST(AssetFolderTest, MissingFolderIsSaidSoWithItsPath) {
    const char* old = std::getenv("KORVATH_ASSETS");
    std::string saved = old ? old : "";
    TempDir dir;
    const std::string missing = dir.File("no-such-assets");
    const std::string file = dir.File("a-file");
    WriteFile(file, std::vector<uint8_t>{'x'});
    struct Case {
        std::string path;
        bool fromEnvironment;
        std::string want;
    };
    for (const Case& c : {Case{missing, true, "the asset folder " + missing + " named by KORVATH_ASSETS does not exist"},
                          Case{file, true, "the asset folder " + file + " named by KORVATH_ASSETS is not a folder"},
                          Case{missing, false, "the asset folder " + missing + " does not exist; rebuild"}}) {
        if (c.fromEnvironment)
            setenv("KORVATH_ASSETS", c.path.c_str(), 1);
        else
            unsetenv("KORVATH_ASSETS");
        try {
            LoadAssets(c.path);
            ADD_FAILURE() << c.path << " was loaded";
        } catch (const AssetError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.find(c.want), 0u) << what;
            EXPECT_EQ(what.find("rebuild") != std::string::npos, !c.fromEnvironment) << what;
            // The problem on its own, for a caller with its own remedy.
            if (!c.fromEnvironment) {
                EXPECT_EQ(e.Problem, "the asset folder " + missing + " does not exist");
            }
        }
    }
    if (old)
        setenv("KORVATH_ASSETS", saved.c_str(), 1);
    else
        unsetenv("KORVATH_ASSETS");
}

TEST(AssetFolderTest, DefaultFolderFollowsTheEnvironment) {
    const char* old = std::getenv("KORVATH_ASSETS");
    std::string saved = old ? old : "";
    setenv("KORVATH_ASSETS", "/some/where", 1);
    EXPECT_EQ(DefaultAssetDir(), "/some/where");
    unsetenv("KORVATH_ASSETS");
    std::string exeDir = std::filesystem::canonical("/proc/self/exe").parent_path().string();
    EXPECT_EQ(DefaultAssetDir(), exeDir + "/assets");
    if (old) setenv("KORVATH_ASSETS", saved.c_str(), 1);
}

}  // namespace
}  // namespace korvath::test
