// Every reader of the programs against files that are not regular files: a
// named pipe (which would stop the program for ever), a folder, a device
// like /dev/zero (which never ends) and links to them. Each is refused with
// its kind in the message, read from no further, and left where it is.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/RegularFile.h"
#include "core/Sha256.h"
#include "math/CombTable.h"
#include "math/ReelsMath.h"
#include "platform/Assets.h"
#include "shell/Headless.h"
#include "state/Config.h"
#include "state/StateFile.h"
#include "state/StateKeeper.h"
#include "tests/support/OddFiles.h"
#include "tests/support/ScratchDir.h"

namespace korvath {
namespace {

namespace fs = std::filesystem;
using test::OddFile;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A reader that waits on a pipe would stop the test program; the alarm
// turns that into a failure.
class OddFiles : public ::testing::Test {
protected:
    void SetUp() override {
        alarm(60);
        files = test::MakeOddFiles(dir.path.string());
        ASSERT_GE(files.size(), 3u) << "could not make the odd files";
    }
    void TearDown() override { alarm(0); }
    test::ScratchDir dir;
    std::vector<OddFile> files;
};

template <class F>
std::string ThrownBy(F f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

TEST_F(OddFiles, OpenRefusesThemAndRestoresBlockingOnAFile) {
    for (const OddFile& f : files) {
        for (int flags : {O_RDONLY, O_RDWR | O_CREAT}) {
            struct stat before {};
            ASSERT_EQ(lstat(f.Path.c_str(), &before), 0);
            FileFault fault;
            EXPECT_FALSE(OpenRegularFile(f.Path, flags, fault)) << f.Kind;
            EXPECT_TRUE(Has(fault.Text, f.Says)) << f.Kind << ": " << fault.Text;
            EXPECT_TRUE(test::SameNode(f.Path, before)) << f.Kind;
        }
    }
    // A regular file, and a link to one, open for reading with blocking on.
    const std::string plain = dir / "plain";
    Write(plain, "text");
    ASSERT_EQ(symlink(plain.c_str(), (dir / "link").c_str()), 0);
    for (const std::string& p : {plain, dir / "link"}) {
        FileFault fault;
        const FileHandle h = OpenRegularFile(p, O_RDONLY, fault);
        ASSERT_TRUE(h) << p << ": " << fault.Text;
        EXPECT_EQ(fcntl(h.Get(), F_GETFL) & O_NONBLOCK, 0) << p;
    }
    FileFault fault;
    EXPECT_FALSE(OpenRegularFile(dir / "absent", O_RDONLY, fault));
    EXPECT_EQ(fault.Errno, ENOENT);
    EXPECT_EQ(fault.Text, "File not found");
}

TEST_F(OddFiles, TextInputsHaveASizeCap) {
    const std::string path = dir / "big";
    Write(path, std::string(101, 'x'));
    std::string text;
    FileFault fault;
    EXPECT_FALSE(ReadRegularFile(path, 100, text, fault));
    EXPECT_EQ(fault.Text, "It is larger than 100 bytes, far more than such a file holds");
    EXPECT_TRUE(text.empty());
    ASSERT_TRUE(ReadRegularFile(path, 101, text, fault)) << fault.Text;
    EXPECT_EQ(text.size(), 101u);
    std::vector<uint8_t> start;
    ASSERT_TRUE(ReadRegularFileStart(path, 10, start, fault)) << fault.Text;
    EXPECT_EQ(start.size(), 10u);
}

TEST_F(OddFiles, OnlyARegularFileOrNothingMayBeReplaced) {
    FileFault fault;
    EXPECT_TRUE(MayReplace(dir / "absent", fault));
    Write(dir / "plain", "x");
    EXPECT_TRUE(MayReplace(dir / "plain", fault));
    ASSERT_EQ(symlink((dir / "absent").c_str(), (dir / "dangling").c_str()), 0);
    EXPECT_FALSE(MayReplace(dir / "dangling", fault));
    EXPECT_EQ(fault.Text, "It is a symbolic link, not a regular file");
    for (const OddFile& f : files) EXPECT_FALSE(MayReplace(f.Path, fault)) << f.Kind;

    ASSERT_EQ(symlink((dir / "plain").c_str(), (dir / "link").c_str()), 0);
    const int fd = open((dir / "plain").c_str(), O_RDONLY);
    EXPECT_TRUE(PathIsOpenFile(dir / "plain", fd));
    EXPECT_FALSE(PathIsOpenFile(dir / "link", fd)) << "a link to the file is not the file";
    close(fd);
}

// The readers of the game, the tools and the loader, each on every odd file.
TEST_F(OddFiles, EveryReaderRefusesThem) {
    for (const OddFile& f : files) {
        SCOPED_TRACE(f.Kind);
        struct stat before {};
        ASSERT_EQ(lstat(f.Path.c_str(), &before), 0);

        // game.ini: its problem is told and the defaults used.
        const std::string ini = IniProblem(f.Path, true);
        EXPECT_TRUE(Has(ini, "cannot read " + f.Path + " (it ")) << ini;
        EXPECT_TRUE(Has(ini, f.Says.substr(f.Says.find(' ') + 1))) << ini;

        // The combination table: refused, and not built over.
        Machine m;
        const std::string comb = ThrownBy([&] { InitReelsMath(m, f.Path); });
        EXPECT_TRUE(Has(comb, f.Path + ": ") && Has(comb, f.Says)) << comb;
        EXPECT_FALSE(m.CombTable);

        // The state file, as the game keeps it and as the audit reads it.
        StateKeeper keeper;
        std::string error;
        EXPECT_FALSE(keeper.Open(f.Path, error));
        EXPECT_TRUE(Has(error, f.Says)) << error;
        Audit a;
        EXPECT_FALSE(ReadSavedState(f.Path, m, a, error));
        EXPECT_TRUE(Has(error, f.Says)) << error;

        // The identity's hash of the table.
        std::string hex;
        EXPECT_FALSE(Sha256File(f.Path, hex, error));
        EXPECT_TRUE(Has(error, f.Says)) << error;

        // A key script.
        HeadlessOptions options;
        std::ostringstream err;
        options.Err = &err;
        options.KeysPath = f.Path;
        options.IniPath = dir / "none.ini";
        options.TracePath = dir / "trace";
        options.Ticks = 1;
        options.AssetData = std::make_shared<const Assets>();
        EXPECT_EQ(RunHeadless(options), 1);
        EXPECT_TRUE(Has(err.str(), "the key script " + f.Path)) << err.str();

        EXPECT_TRUE(test::SameNode(f.Path, before)) << "moved or replaced";
    }
    // Nothing was made beside them: no ".bad" copy, no table.
    for (const auto& e : fs::directory_iterator(dir.path))
        EXPECT_EQ(e.path().string().find(".bad"), std::string::npos) << e.path();
}

TEST_F(OddFiles, AnAssetThatIsNoFileIsRefused) {
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].Kind);
        test::ScratchDir assets;
        fs::create_directory(assets.path / "reels");
        // The first picture of the catalogue, made of this kind there.
        const std::vector<OddFile> there = test::MakeOddFiles(assets / "reels");
        ASSERT_EQ(there.size(), files.size());
        fs::rename(there[i].Path, assets / "reels/0.bmp");
        const std::string error = ThrownBy([&] { LoadAssets(assets.path.string()); });
        EXPECT_TRUE(Has(error, "reels/0.bmp) is not a regular file")) << error;
    }
}

TEST_F(OddFiles, TheTableIsNotSavedOverALinkOrADevice) {
    ASSERT_EQ(symlink((dir / "elsewhere").c_str(), (dir / "dangling").c_str()), 0);
    std::vector<std::string> paths = {dir / "dangling"};
    for (const OddFile& f : files) paths.push_back(f.Path);
    const auto blank = std::make_unique<CombTableData>();
    for (const std::string& p : paths) {
        struct stat before {};
        ASSERT_EQ(lstat(p.c_str(), &before), 0);
        const std::string error = ThrownBy([&] { WriteCombTable(p, *blank); });
        EXPECT_TRUE(Has(error, p + ": It is ") && Has(error, "the combination table is not saved over it")) << error;
        EXPECT_TRUE(test::SameNode(p, before)) << p;
    }
    EXPECT_FALSE(fs::exists(dir / "elsewhere"));
    // Only the odd files themselves remain: no temporary file is left.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path)) ++entries;
    EXPECT_EQ(entries, paths.size());
}

}  // namespace
}  // namespace korvath
