// SHA-256 (FIPS 180-4), for the machine's identity: the figures the operator
// compares with the published ones for comb.tab, the program and the assets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvath {

class Sha256 {
public:
    using Digest = std::array<uint8_t, 32>;

    Sha256() { Reset(); }
    void Reset();
    // Adds bytes to the message; any number of calls of any sizes.
    void Update(const void* data, size_t size);
    void Update(std::string_view text) { Update(text.data(), text.size()); }
    // The digest of everything added since the last Reset; the hash is
    // reset afterwards, ready for a new message.
    Digest Final();

    // The digest of one message in one call.
    static Digest Of(const void* data, size_t size);
    static Digest Of(std::string_view text) { return Of(text.data(), text.size()); }

private:
    void Block(const uint8_t* block);

    std::array<uint32_t, 8> h_{};
    std::array<uint8_t, 64> buffer_{};
    size_t buffered_ = 0;
    uint64_t length_ = 0;  // bytes added
};

// 64 lower-case hex digits, as sha256sum prints them.
std::string ToHex(const Sha256::Digest& digest);

// The sha256 of a file's bytes, in hex, as `sha256sum FILE` prints it.
// False with `error` ("PATH: what happened") when it cannot be read.
bool Sha256File(const std::string& path, std::string& hex, std::string& error);

// The sha256 of a folder tree, in hex. The rule, so that anyone can
// reproduce it with coreutils:
//   - every regular file under the folder, at any depth, named by its path
//     relative to the folder ("sounds/coin.wav"); symbolic links (to files or
//     folders) are not followed and not counted, empty folders count nothing;
//   - sorted by those paths as byte strings (LC_ALL=C sort);
//   - for each, the line sha256sum writes for it: the file's sha256 in hex,
//     two spaces, the path, "\n" (a path holding a backslash, a line feed or
//     a carriage return is written as coreutils 9 does: the line begins with
//     "\" and those characters become "\\", "\n" and "\r");
//   - the sha256 of all those lines, one after the other.
// That is:
//   cd FOLDER && find . -type f -printf '%P\n' | LC_ALL=C sort |
//     xargs -r -d '\n' sha256sum -- | sha256sum
// (for paths without a line feed). False with `error` when the folder or a
// file in it cannot be read.
bool Sha256Tree(const std::string& folder, std::string& hex, std::string& error);

// The same figure over the named files of a folder only (paths relative to
// it, in any order: they are sorted as Sha256Tree sorts them). Every file
// must be there and readable; other files in the folder count nothing.
bool Sha256Files(const std::string& folder, std::vector<std::string> files, std::string& hex, std::string& error);

// The line sha256sum writes for a file with this digest and path.
std::string Sha256SumLine(const std::string& hexDigest, const std::string& path);

}  // namespace korvath
