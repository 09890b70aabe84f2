// The machine's identity at power-up from small fixture files: the build's
// version and commit, the figures of comb.tab, the program and the assets,
// and what happens when one of them cannot be read.
#include "shell/Identity.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "shell/Version.h"

namespace korvath {
namespace {

// "1.0.0": three numbers with dots between.
bool IsVersion(const std::string& v) {
    int numbers = 0;
    size_t i = 0;
    while (i < v.size()) {
        const size_t start = i;
        while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i;
        if (i == start) return false;
        ++numbers;
        if (i < v.size() && (v[i] != '.' || ++i == v.size())) return false;
    }
    return numbers == 3;
}

// Twelve lower-case hex digits, perhaps with "-modified".
bool IsCommit(std::string c) {
    const std::string mark = "-modified";
    if (c.size() > mark.size() && c.compare(c.size() - mark.size(), mark.size(), mark) == 0) c.resize(c.size() - mark.size());
    return c.size() == 12 && c.find_first_not_of("0123456789abcdef") == std::string::npos;
}

namespace fs = std::filesystem;

class IdentityTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("korvath-identity-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        Write("comb.tab", "abc");
        Write("korvath", "");
        Write("assets/e", "");
        Write("assets/s/x", "abc");
        Write("assets/CMakeFiles/other", "not an asset");  // a build's folder holds such files too
    }
    void TearDown() override { fs::remove_all(dir_); }
    void Write(const std::string& rel, const std::string& bytes) {
        fs::create_directories((dir_ / rel).parent_path());
        std::ofstream(dir_ / rel, std::ios::binary) << bytes;
    }
    IdentitySources Sources() const {
        IdentitySources s;
        s.CombPath = (dir_ / "comb.tab").string();
        s.ProgramPath = (dir_ / "korvath").string();
        s.AssetDir = (dir_ / "assets").string();
        s.AssetFiles = {"s/x", "e"};
        s.StatePath = "/var/lib/korvath/korvath.state";
        s.TestMode = true;
        s.PowerUpTime = 1797608547;
        return s;
    }
    fs::path dir_;
};

constexpr const char* kAbc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
constexpr const char* kEmpty = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
// `printf 'e\ns/x\n' | xargs -d '\n' sha256sum -- | sha256sum` in the assets: the listed files only.
constexpr const char* kAssets = "ba7ea792d294d03157c5075e781b8afad2a83ca4be0c1e493425273ad2e82899";

TEST_F(IdentityTest, EveryFieldFromItsSource) {
    std::vector<std::string> faults;
    const MachineIdentity id = PowerUpIdentity(Sources(), faults);
    EXPECT_TRUE(faults.empty()) << faults.front();
    EXPECT_EQ(id.Version, ProgramVersion());
    EXPECT_EQ(id.Commit, BuildCommit());
    EXPECT_TRUE(IsVersion(id.Version)) << id.Version;
    EXPECT_TRUE(id.Commit == "unknown" || IsCommit(id.Commit)) << id.Commit;
    EXPECT_EQ(id.CombSha256, kAbc);
    EXPECT_EQ(id.ProgramSha256, kEmpty);
    EXPECT_EQ(id.AssetsSha256, kAssets);
    EXPECT_EQ(id.StatePath, "/var/lib/korvath/korvath.state");
    EXPECT_TRUE(id.TestMode);
    EXPECT_EQ(id.PowerUpTime, 1797608547);
}

// Each source that cannot be read leaves its own figure empty, says why,
// and spoils none of the others.
TEST_F(IdentityTest, AnUnreadableSourceLeavesOnlyItsFigureEmpty) {
    const struct {
        const char* remove;
        std::string MachineIdentity::*field;
    } cases[] = {
        {"comb.tab", &MachineIdentity::CombSha256},
        {"korvath", &MachineIdentity::ProgramSha256},
        {"assets", &MachineIdentity::AssetsSha256},
        {"assets/s/x", &MachineIdentity::AssetsSha256},
    };
    for (const auto& c : cases) {
        SetUp();
        fs::remove_all(dir_ / c.remove);
        std::vector<std::string> faults;
        const MachineIdentity id = PowerUpIdentity(Sources(), faults);
        ASSERT_EQ(faults.size(), 1u) << c.remove;
        EXPECT_EQ(faults[0].rfind((dir_ / c.remove).string() + ": ", 0), 0u) << faults[0];
        EXPECT_NE(faults[0].find("not found"), std::string::npos) << faults[0];
        EXPECT_EQ(id.*c.field, "") << c.remove;
        int filled = !id.CombSha256.empty() + !id.ProgramSha256.empty() + !id.AssetsSha256.empty();
        EXPECT_EQ(filled, 2) << c.remove;
        EXPECT_EQ(id.PowerUpTime, 1797608547);
    }
}

// The default program path is the running program itself.
TEST_F(IdentityTest, TheProgramIsTheRunningOne) {
    IdentitySources s = Sources();
    s.ProgramPath = IdentitySources().ProgramPath;
    std::vector<std::string> faults;
    const MachineIdentity self = PowerUpIdentity(s, faults);
    s.ProgramPath = fs::read_symlink("/proc/self/exe").string();
    const MachineIdentity named = PowerUpIdentity(s, faults);
    EXPECT_TRUE(faults.empty());
    EXPECT_EQ(self.ProgramSha256.size(), 64u);
    EXPECT_EQ(self.ProgramSha256, named.ProgramSha256);
}

}  // namespace
}  // namespace korvath
