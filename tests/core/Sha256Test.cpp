// SHA-256: the FIPS 180 test vectors, the padding at every block boundary,
// the streaming interface split at every byte, and the file and folder
// hashes against the coreutils commands an operator would use.
#include "core/Sha256.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace korvath {
namespace {

namespace fs = std::filesystem;

const std::string k448 = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
const std::string k896 =
    "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopq"
    "rstu";

TEST(Sha256, FipsVectors) {
    const struct {
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {k448, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {k896, "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) EXPECT_EQ(ToHex(Sha256::Of(c.message)), c.digest) << c.message.size() << " bytes";
}

// Messages that end just before, on and just after the point where the
// length no longer fits in the last block (bytes (7i + 3) mod 256).
TEST(Sha256, PaddingAtTheBlockBoundaries) {
    const struct {
        size_t length;
        const char* digest;
    } cases[] = {
        {55, "e7313d333c272e639f790978283f9eb392e843d0f29b7016828bb1daa4aac70b"},
        {56, "4324d65f3c103567f5589c710bc08f8523f929a9272e3af36fc968e52abc6c27"},
        {57, "35df609437dcfea3279283ab79fd554e2bf78f8f7ae2de532d8ee300b09e8f73"},
        {63, "81c80242132f230c3bd41b3e63bbcff16107339549214a99614ff26664625055"},
        {64, "39e3d7b6b5d075d37d053ad89b24b41bef4f3c29760c84447cab3f3be1882241"},
        {65, "aacca6ff74fdbb296d165a45cecfa04e5127bc008770fbbdd48006f2d2fae95e"},
        {119, "9ce7368e4daf32341631b492e80359dc9f594b48453cd0dd5bf0b19279cc177e"},
        {120, "7836b787757e95e58b3ca5aec90b1b004e8deba1e50e9675af9cabf1a13a04b5"},
        {127, "a8d23e75d936f303d248888d9b165ee543f4cbafcad3c9dd2a79bd84faa11d07"},
        {128, "d2742f1f4ac6bb7ca2b239ee18402ba8b3f9f8e652d2a72973c2b9ba11c08cf6"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes(c.length);
        for (size_t i = 0; i < c.length; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
        EXPECT_EQ(ToHex(Sha256::Of(bytes.data(), bytes.size())), c.digest) << c.length << " bytes";
    }
}

TEST(Sha256, StreamingGivesTheSameDigestHoweverTheMessageIsCut) {
    const std::string whole = ToHex(Sha256::Of(k896));
    // One cut at every byte.
    for (size_t cut = 0; cut <= k896.size(); ++cut) {
        Sha256 sha;
        sha.Update(k896.substr(0, cut));
        sha.Update(k896.substr(cut));
        EXPECT_EQ(ToHex(sha.Final()), whole) << "cut at " << cut;
    }
    // Pieces of every size from 1 to 130 bytes.
    for (size_t piece = 1; piece <= 130; ++piece) {
        Sha256 sha;
        for (size_t at = 0; at < k896.size(); at += piece) sha.Update(k896.substr(at, piece));
        EXPECT_EQ(ToHex(sha.Final()), whole) << "pieces of " << piece;
    }
    // Final starts a new message.
    Sha256 sha;
    sha.Update("garbage");
    sha.Final();
    sha.Update("abc");
    EXPECT_EQ(ToHex(sha.Final()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

class Sha256Files : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("korvath-sha-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_ / "tree" / "locked", fs::perms::owner_all, ec);
        fs::remove_all(dir_);
    }
    void Write(const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // What a shell command prints, without the line end.
    static std::string Run(const std::string& command) {
        std::string out;
        FILE* p = popen(command.c_str(), "r");
        if (!p) return out;
        char buffer[256];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
        pclose(p);
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
    static std::string Quote(const fs::path& path) { return "'" + path.string() + "'"; }

    fs::path dir_;
};

TEST_F(Sha256Files, FileMatchesSha256sum) {
    std::string big(200000, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 + i / 977);
    Write(dir_ / "big.bin", big);
    Write(dir_ / "empty", "");
    for (const char* name : {"big.bin", "empty"}) {
        std::string hex, error;
        ASSERT_TRUE(Sha256File((dir_ / name).string(), hex, error)) << error;
        EXPECT_EQ(hex, Run("sha256sum " + Quote(dir_ / name) + " | cut -c1-64")) << name;
    }
}

TEST_F(Sha256Files, FileThatCannotBeReadSaysWhy) {
    const struct {
        fs::path path;
        const char* says;
    } cases[] = {
        {dir_ / "absent", "File not found"},
        {dir_, "It is a folder, not a file"},
    };
    for (const auto& c : cases) {
        std::string hex = "untouched", error;
        EXPECT_FALSE(Sha256File(c.path.string(), hex, error));
        EXPECT_EQ(hex, "untouched");
        EXPECT_EQ(error.rfind(c.path.string() + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

// The documented coreutils command gives the same figure as the program,
// with names that sort differently as bytes and as text, nested folders,
// links that are not followed, an empty folder and names that sha256sum
// escapes.
TEST_F(Sha256Files, TreeMatchesTheCoreutilsCommand) {
    const fs::path tree = dir_ / "tree";
    Write(tree / "a-b", "dash");
    Write(tree / "a.b", "dot");
    Write(tree / "a" / "b", "slash");
    Write(tree / "B", "upper");
    Write(tree / "\xc3\xa9t\xc3\xa9", "high bytes");
    Write(tree / "deep" / "er" / "est.wav", std::string(70000, 'w'));
    Write(tree / "back\\slash", "escaped");
    Write(tree / "carriage\rreturn", "escaped too");
    Write(tree / "with space", "space");
    fs::create_directories(tree / "empty");
    fs::create_symlink(tree / "a.b", tree / "link-to-file");
    fs::create_symlink(tree / "deep", tree / "link-to-folder");

    std::string hex, error;
    ASSERT_TRUE(Sha256Tree(tree.string(), hex, error)) << error;
    EXPECT_EQ(hex, Run("cd " + Quote(tree) +
                       " && find . -type f -printf '%P\\n' | LC_ALL=C sort | xargs -r -d '\\n' sha256sum -- | sha256sum"
                       " | cut -c1-64"));

    // Any change to a byte, a name or the set of files changes the figure.
    std::string before = hex;
    Write(tree / "deep" / "er" / "est.wav", std::string(69999, 'w') + "x");
    ASSERT_TRUE(Sha256Tree(tree.string(), hex, error));
    EXPECT_NE(hex, before);
    before = hex;
    fs::rename(tree / "B", tree / "C");
    ASSERT_TRUE(Sha256Tree(tree.string(), hex, error));
    EXPECT_NE(hex, before);
    before = hex;
    Write(tree / "empty" / "new", "");
    ASSERT_TRUE(Sha256Tree(tree.string(), hex, error));
    EXPECT_NE(hex, before);
}

TEST_F(Sha256Files, EmptyTreeIsTheHashOfNothing) {
    std::string hex, error;
    ASSERT_TRUE(Sha256Tree(dir_.string(), hex, error)) << error;
    EXPECT_EQ(hex, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST_F(Sha256Files, TreeThatCannotBeReadSaysWhy) {
    Write(dir_ / "file", "x");
    Write(dir_ / "tree" / "locked" / "inside", "x");
    std::string hex, error;
    EXPECT_FALSE(Sha256Tree((dir_ / "absent").string(), hex, error));
    EXPECT_NE(error.find("Folder not found"), std::string::npos) << error;
    EXPECT_FALSE(Sha256Tree((dir_ / "file").string(), hex, error));
    EXPECT_NE(error.find("not a folder"), std::string::npos) << error;
    if (geteuid() != 0) {  // root reads everything
        fs::permissions(dir_ / "tree" / "locked", fs::perms::none);
        EXPECT_FALSE(Sha256Tree((dir_ / "tree").string(), hex, error));
        EXPECT_NE(error.find("access denied"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace korvath
