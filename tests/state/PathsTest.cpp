// The places of game.ini, the assets, comb.tab and korvath.state, from the
// build folder and installed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include "state/Paths.h"

namespace korvath {
namespace {

struct PlaceCase {
    const char* name;
    PathEnvironment env;
    const char* iniOverride;
    std::set<std::string> files;  // the files that exist
    const char* assets;
    const char* ini;
    const char* stateDir;
    const char* comb;
};

// The case's name in the test's listing, instead of its bytes (its pointers
// change from build to build).
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

std::optional<std::string> None() { return std::nullopt; }

PathEnvironment Build(std::optional<std::string> assets = std::nullopt) {
    PathEnvironment e;
    e.ProgramDir = "/src/build/";
    e.Assets = assets;
    e.Home = "/home/ann";
    e.XdgStateHome = "/home/ann/xs";  // not used from the build folder
    e.StateDirectory = "/var/lib/korvath";
    return e;
}

PathEnvironment Installed(const char* dir, std::optional<std::string> home, std::optional<std::string> xdgState,
                          std::optional<std::string> xdgConfig, std::optional<std::string> stateDirectory,
                          std::optional<std::string> assets = std::nullopt) {
    PathEnvironment e;
    e.ProgramDir = dir;
    e.Installed = true;
    e.Home = home;
    e.XdgStateHome = xdgState;
    e.XdgConfigHome = xdgConfig;
    e.StateDirectory = stateDirectory;
    e.Assets = assets;
    return e;
}

class PlacesTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlacesTest, Resolves) {
    const PlaceCase& c = GetParam();
    const Places p = ResolvePlaces(c.env, c.iniOverride, [&](const std::string& f) { return c.files.count(f) > 0; });
    EXPECT_EQ(p.Installed, c.env.Installed);
    EXPECT_EQ(p.AssetDir, c.assets);
    EXPECT_EQ(p.IniPath, c.ini);
    EXPECT_EQ(p.StateDir, c.stateDir);
    EXPECT_EQ(p.CombPath, c.comb);
    EXPECT_EQ(p.Error.empty(), std::string(c.comb) != "");
}

const char* const kUserIni = "/home/ann/.config/korvath/game.ini";

INSTANTIATE_TEST_SUITE_P(
    Layouts, PlacesTest,
    ::testing::Values(
        // The build folder: beside the program and the current folder, as always.
        PlaceCase{"build", Build(), "", {kUserIni}, "/src/build/assets", "/src/build/game.ini", "", "comb.tab"},
        PlaceCase{"build_overrides", Build("/art"), "my.ini", {}, "/art", "my.ini", "", "comb.tab"},
        // Installed under /usr: /etc, the user's config, the state folders.
        PlaceCase{"usr_plain", Installed("/usr/bin/", "/home/ann", None(), None(), None()), "", {},
                  "/usr/share/korvath/assets", "/etc/korvath/game.ini", "/home/ann/.local/state/korvath",
                  "/home/ann/.local/state/korvath/comb.tab"},
        PlaceCase{"usr_user_ini", Installed("/usr/bin/", "/home/ann/", None(), None(), None()), "", {kUserIni},
                  "/usr/share/korvath/assets", kUserIni, "/home/ann/.local/state/korvath",
                  "/home/ann/.local/state/korvath/comb.tab"},
        PlaceCase{"usr_xdg", Installed("/usr/bin/", "/home/ann", "/xs/", "/xc", None()), "",
                  {"/xc/korvath/game.ini", kUserIni}, "/usr/share/korvath/assets", "/xc/korvath/game.ini", "/xs/korvath",
                  "/xs/korvath/comb.tab"},
        // A relative XDG folder does not count.
        PlaceCase{"usr_relative_xdg", Installed("/usr/bin/", "/home/ann", "xs", "xc", None()), "",
                  {"xc/korvath/game.ini"}, "/usr/share/korvath/assets", "/etc/korvath/game.ini",
                  "/home/ann/.local/state/korvath", "/home/ann/.local/state/korvath/comb.tab"},
        // systemd's StateDirectory= wins over the XDG folders; the first of a list.
        PlaceCase{"systemd", Installed("/usr/bin/", None(), "/xs", None(), "/var/lib/korvath"), "", {},
                  "/usr/share/korvath/assets", "/etc/korvath/game.ini", "/var/lib/korvath",
                  "/var/lib/korvath/comb.tab"},
        PlaceCase{"systemd_list", Installed("/usr/bin/", None(), None(), None(), "/var/lib/korvath/:/var/lib/other"),
                  "/etc/k.ini", {}, "/usr/share/korvath/assets", "/etc/k.ini", "/var/lib/korvath",
                  "/var/lib/korvath/comb.tab"},
        // Another prefix: its own etc/, the assets relative to the program.
        PlaceCase{"opt", Installed("/opt/kv/bin/", "/h", None(), None(), None(), "/art"), "", {}, "/art",
                  "/opt/kv/etc/korvath/game.ini", "/h/.local/state/korvath", "/h/.local/state/korvath/comb.tab"},
        PlaceCase{"no_home", Installed("/usr/bin/", None(), None(), None(), None()), "", {},
                  "/usr/share/korvath/assets", "/etc/korvath/game.ini", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The package's copy of comb.tab is beside its assets in PREFIX/share,
// wherever KORVATH_ASSETS points; from the build folder there is none.
TEST(PackagedCombTable, IsInTheShareFolderOfAnInstalledTree) {
    const auto none = [](const std::string&) { return false; };
    EXPECT_EQ(ResolvePlaces(Build(), "", none).PackagedCombPath, "");
    EXPECT_EQ(ResolvePlaces(Installed("/usr/bin/", "/home/ann", None(), None(), None()), "", none).PackagedCombPath,
              "/usr/share/korvath/comb.tab");
    EXPECT_EQ(ResolvePlaces(Installed("/opt/k/bin/", "/home/ann", None(), None(), None(), "/art"), "", none).PackagedCombPath,
              "/opt/k/share/korvath/comb.tab");
}

TEST(StatePathTest, OverrideThenSettingInTheStateFolder) {
    Places build;
    build.CombPath = "comb.tab";
    Places installed;
    installed.Installed = true;
    installed.StateDir = "/var/lib/korvath";
    struct Case {
        const Places* places;
        const char* override_;
        const char* setting;
        const char* path;
    };
    for (const Case& c : {Case{&build, "", "korvath.state", "korvath.state"}, Case{&build, "", "", ""},
                          Case{&build, "s.state", "korvath.state", "s.state"},
                          Case{&installed, "", "korvath.state", "/var/lib/korvath/korvath.state"},
                          Case{&installed, "", "sub/c.state", "/var/lib/korvath/sub/c.state"},
                          Case{&installed, "", "/srv/c.state", "/srv/c.state"}, Case{&installed, "", "", ""},
                          Case{&installed, "x.state", "", "x.state"}})
        EXPECT_EQ(StatePathFor(*c.places, c.override_, c.setting), c.path) << c.override_ << " " << c.setting;
}

class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/korvath-paths-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        root_ = dir;
    }
    void TearDown() override { std::system(("rm -rf '" + root_ + "'").c_str()); }
    static mode_t Mode(const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
    }
    std::string root_;
};

TEST_F(TempDir, StateDirIsMadePrivateWithItsParents) {
    const std::string dir = root_ + "/home/.local/state/korvath";
    std::string error;
    ASSERT_TRUE(MakeStateDir(dir, error)) << error;
    EXPECT_EQ(Mode(dir), 0700u);
    EXPECT_EQ(Mode(root_ + "/home/.local"), 0700u);
    // A folder that is there already is left as it is.
    ASSERT_EQ(chmod(dir.c_str(), 0750), 0);
    EXPECT_TRUE(MakeStateDir(dir + "/", error)) << error;
    EXPECT_EQ(Mode(dir), 0750u);
}

TEST_F(TempDir, StateDirInTheWayOfAFileIsReported) {
    std::ofstream(root_ + "/file") << "x";
    std::string error;
    EXPECT_FALSE(MakeStateDir(root_ + "/file/korvath", error));
    EXPECT_NE(error.find(root_ + "/file"), std::string::npos) << error;
    EXPECT_NE(error.find("STATE_DIRECTORY"), std::string::npos) << error;
    EXPECT_FALSE(MakeStateDir(root_ + "/file", error));
}

TEST_F(TempDir, InstalledLayoutNeedsBinAndTheShareFolder) {
    const std::string prefix = root_ + "/usr";
    ASSERT_EQ(std::system(("mkdir -p '" + prefix + "/bin' '" + root_ + "/build' '" + prefix + "/share/other'").c_str()), 0);
    EXPECT_FALSE(IsInstalledLayout(prefix + "/bin/"));
    // Installed without its assets (deleted by hand): still installed, so
    // that the error names the installed asset folder.
    ASSERT_EQ(std::system(("mkdir -p '" + prefix + "/share/korvath'").c_str()), 0);
    EXPECT_TRUE(IsInstalledLayout(prefix + "/bin/"));
    ASSERT_EQ(std::system(("mkdir -p '" + prefix + "/share/korvath/assets'").c_str()), 0);
    EXPECT_TRUE(IsInstalledLayout(prefix + "/bin/"));
    EXPECT_TRUE(IsInstalledLayout(prefix + "/bin"));
    EXPECT_FALSE(IsInstalledLayout(root_ + "/build/"));
    EXPECT_FALSE(IsInstalledLayout(prefix + "/sbin/"));
}

}  // namespace
}  // namespace korvath
