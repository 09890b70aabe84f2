// game.ini: INI reading and the start-up settings it gives.
#include <gtest/gtest.h>

#include "core/BuildConfig.h"
#include "machine/Form.h"
#include "state/Config.h"
#include "tests/support/Rig.h"

namespace korvath {
namespace {

struct IniCase {
    const char* text;
    int32_t testMode;
    bool fullScreen;
    bool quickReels;
    const char* files;
};

class IniTest : public ::testing::TestWithParam<IniCase> {};

TEST_P(IniTest, SettingsOrDefaults) {
    const IniCase& c = GetParam();
    const IniFile ini = IniFile::FromText(c.text);
    EXPECT_EQ(ini.ReadInteger("MAIN", "testmode", 0), c.testMode);
    EXPECT_EQ(ini.ReadBool("MAIN", "fullscreen", true), c.fullScreen);
    EXPECT_EQ(ini.ReadBool("OPTIONS", "quickreelsstart", true), c.quickReels);
    EXPECT_EQ(ini.ReadString("PATH", "files", ""), c.files);
}

INSTANTIATE_TEST_SUITE_P(
    Files, IniTest,
    ::testing::Values(
        IniCase{"", 0, true, true, ""},
        IniCase{"[MAIN]\ntestmode=5190358\n", 5190358, true, true, ""},
        // Names compare without case; blanks around names and values go.
        IniCase{"[main]\n  TestMode = 42 \n", 42, true, true, ""},
        IniCase{"[MAIN]\r\ntestmode=0x1F\r\nfullscreen=0\r\n", 31, false, true, ""},
        IniCase{"[MAIN]\ntestmode=$ff\n", 255, true, true, ""},
        IniCase{"[MAIN]\ntestmode=0xFFFFFFFF\n", -1, true, true, ""},
        IniCase{"[MAIN]\ntestmode=-12\n", -12, true, true, ""},
        // Not a number, or out of range: the default.
        IniCase{"[MAIN]\ntestmode=abc\n", 0, true, true, ""},
        IniCase{"[MAIN]\ntestmode=12abc\n", 0, true, true, ""},
        IniCase{"[MAIN]\ntestmode=3000000000\n", 0, true, true, ""},
        IniCase{"[MAIN]\ntestmode=\n", 0, true, true, ""},
        // A Boolean is an integer; the words are not numbers.
        IniCase{"[MAIN]\nfullscreen=False\n[OPTIONS]\nquickreelsstart=false\n", 0, true, true, ""},
        IniCase{"[OPTIONS]\nquickreelsstart=0\n", 0, true, false, ""},
        IniCase{"[OPTIONS]\nquickreelsstart=2\n[MAIN]\nfullscreen=$0\n", 0, false, true, ""},
        // A key outside its section, comments and lines without '='.
        IniCase{"testmode=7\n[OPTIONS]\ntestmode=7\n[MAIN]\n;testmode=7\nnonsense\n", 0, true, true, ""},
        // The first of two copies of a key counts.
        IniCase{"[MAIN]\ntestmode=1\ntestmode=2\n", 1, true, true, ""},
        IniCase{"[PATH]\nfiles = C:\\games\\korvath \n", 0, true, true, "C:\\games\\korvath"},
        IniCase{"[PATH]\nfiles=\"with spaces \"\n", 0, true, true, "with spaces "},
        IniCase{"\xEF\xBB\xBF[MAIN]\ntestmode=9", 9, true, true, ""}));

TEST(IniIntegerTest, Syntax) {
    struct Case {
        const char* text;
        std::optional<int32_t> want;
    };
    const Case cases[] = {
        {"0", 0},           {" 17 ", 17},        {"+5", 5},           {"-2147483648", INT32_MIN},
        {"2147483647", INT32_MAX},               {"2147483648", std::nullopt},        {"$7FFFFFFF", INT32_MAX},
        {"0X10", 16},       {"$", std::nullopt}, {"0x", std::nullopt}, {"0x100000000", std::nullopt},
        {"1 2", std::nullopt}, {"1.5", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseIniInteger(c.text), c.want) << '"' << c.text << '"';
}

TEST(IniFileTest, MissingFileGivesDefaults) {
    const IniFile ini(test::TempDir() + "/no-such-game.ini");
    EXPECT_EQ(ini.ReadInteger("MAIN", "testmode", 0), 0);
    EXPECT_TRUE(ini.ReadBool("MAIN", "fullscreen", true));
}

// Start-up with a game.ini: the settings land in the machine.
TEST(IniFileTest, StartUpReadsTheGivenFile) {
    const std::string dir = test::TempDir();
    const std::string path = test::WriteFile(dir, "game.ini",
                                             "[MAIN]\ntestmode=" + std::to_string(TestModeCode) +
                                                 "\nfullscreen=0\n[OPTIONS]\nquickreelsstart=0\n[PATH]\nfiles=x\n");
    test::RecordingPlatform platform;
    Machine m;
    m.Form1 = &platform;
    m.CombTable = test::BlankTable();
    StartupOptions options;
    options.IniPath = path;
    options.Seed = 1;
    FormCreate(m, options);
    EXPECT_EQ(m.TestMode, TestModeCode);
    EXPECT_FALSE(m.FullScreenOption);
    EXPECT_FALSE(m.QuickReelsStart);
    EXPECT_EQ(m.FilesPath, "x");
    EXPECT_TRUE(m.WaitVBlank);
    EXPECT_EQ(m.TimerInterval, 27);

    Machine d;
    d.Form1 = &platform;
    d.CombTable = test::BlankTable();
    options.IniPath = dir + "/missing.ini";
    FormCreate(d, options);
    EXPECT_EQ(d.TestMode, 0);
    EXPECT_TRUE(d.FullScreenOption);
    EXPECT_TRUE(d.QuickReelsStart);
    EXPECT_EQ(d.FilesPath, "");
}

TEST(IniFileTest, DefaultPathIsNextToTheProgram) {
    const std::string path = DefaultIniPath();
    ASSERT_GE(path.size(), 9u);
    EXPECT_EQ(path.substr(path.size() - 9), "/game.ini");
    EXPECT_EQ(path.substr(0, path.size() - 8), ProgramDir());
}

}  // namespace
}  // namespace korvath
