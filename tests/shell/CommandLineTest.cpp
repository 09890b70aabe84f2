// The window program's command line, its window scale and the version line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "shell/CommandLine.h"
#include "shell/Version.h"

namespace korvath {
namespace {

struct ArgsCase {
    std::vector<std::string> args;
    bool ok;
    CommandLineRequest request;
    bool fullScreen, kiosk;
    int scale;  // 0: not given
    const char* ini;
    const char* state;
    const char* trace;
};

class WindowArgsTest : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(WindowArgsTest, Parses) {
    const ArgsCase& c = GetParam();
    WindowOptions o;
    CommandLineRequest request;
    std::string error;
    ASSERT_EQ(ParseWindowArgs(c.args, o, request, error), c.ok) << error;
    if (!c.ok) {
        EXPECT_FALSE(error.empty());
        return;
    }
    EXPECT_EQ(request, c.request);
    EXPECT_EQ(o.FullScreen, c.fullScreen);
    EXPECT_EQ(o.Kiosk, c.kiosk);
    EXPECT_EQ(o.WindowScale.value_or(0), c.scale);
    EXPECT_EQ(o.IniPath, c.ini);
    EXPECT_EQ(o.StatePath, c.state);
    EXPECT_EQ(o.TracePath, c.trace);
}

using R = CommandLineRequest;
INSTANTIATE_TEST_SUITE_P(
    Args, WindowArgsTest,
    ::testing::Values(
        ArgsCase{{}, true, R::Run, false, false, 0, "", "", ""},
        ArgsCase{{"--fullscreen", "--window-scale", "3"}, true, R::Run, true, false, 3, "", "", ""},
        ArgsCase{{"--kiosk", "--ini", "a.ini", "--state", "s", "--trace", "t"}, true, R::Run, false, true, 0,
                 "a.ini", "s", "t"},
        ArgsCase{{"--window-scale", "8"}, true, R::Run, false, false, 8, "", "", ""},
        ArgsCase{{"--version"}, true, R::Version, false, false, 0, "", "", ""},
        ArgsCase{{"--fullscreen", "--help"}, true, R::Help, true, false, 0, "", "", ""},
        ArgsCase{{"-h"}, true, R::Help, false, false, 0, "", "", ""},
        // Bad arguments.
        ArgsCase{{"--window-scale", "0"}, false, R::Run, false, false, 0, "", "", ""},
        ArgsCase{{"--window-scale", "9"}, false, R::Run, false, false, 0, "", "", ""},
        ArgsCase{{"--window-scale", "2x"}, false, R::Run, false, false, 0, "", "", ""},
        ArgsCase{{"--window-scale", ""}, false, R::Run, false, false, 0, "", "", ""},
        ArgsCase{{"--window-scale"}, false, R::Run, false, false, 0, "", "", ""},
        ArgsCase{{"--ini"}, false, R::Run, false, false, 0, "", "", ""},
        ArgsCase{{"--ticks", "5"}, false, R::Run, false, false, 0, "", "", ""},
        ArgsCase{{"window"}, false, R::Run, false, false, 0, "", "", ""}));

TEST(WindowScaleTest, CommandLineThenGameIniThenOne) {
    char dir[] = "/tmp/korvath-scale-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string ini = std::string(dir) + "/game.ini";
    struct Case {
        const char* text;  // null: no file
        int given;         // 0: no --window-scale
        int scale;
    };
    for (const Case& c : {Case{nullptr, 0, 1}, Case{"[OPTIONS]\nwindowscale=3\n", 0, 3},
                          Case{"[OPTIONS]\nwindowscale=3\n", 2, 2}, Case{"[options]\nWindowScale=0x2\n", 0, 2},
                          Case{"[OPTIONS]\nwindowscale=0\n", 0, 1}, Case{"[OPTIONS]\nwindowscale=9\n", 0, 1},
                          Case{"[OPTIONS]\nwindowscale=big\n", 0, 1}, Case{"[MAIN]\nwindowscale=3\n", 0, 1}}) {
        std::remove(ini.c_str());
        if (c.text) std::ofstream(ini) << c.text;
        WindowOptions o;
        if (c.given) o.WindowScale = c.given;
        EXPECT_EQ(WindowScaleSetting(o, ini), c.scale) << (c.text ? c.text : "(no file)") << " given " << c.given;
    }
    std::remove(ini.c_str());
    rmdir(dir);
}

TEST(VersionTest, LineHoldsVersionAndCommit) {
    const std::string line = VersionLine();
    EXPECT_EQ(line.rfind("korvath ", 0), 0u);
    EXPECT_NE(line.find(ProgramVersion()), std::string::npos);
    EXPECT_NE(line.find(std::string("(commit ") + BuildCommit() + ")"), std::string::npos);
    // Three numbers, as the package wants them.
    int major = -1, minor = -1, patch = -1;
    EXPECT_EQ(std::sscanf(ProgramVersion(), "%d.%d.%d", &major, &minor, &patch), 3);
    EXPECT_FALSE(std::string(BuildCommit()).empty());
}

TEST(UsageTest, ListsEveryOption) {
    const std::string usage = ProgramUsage();
    for (const char* option : {"--fullscreen", "--window-scale", "--kiosk", "--ini", "--state", "--trace", "--version",
                               "--help", "--headless", "--ticks", "--seed", "--keys", "--shot", "KORVATH_TRACE"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace korvath
