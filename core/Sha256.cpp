#include "core/Sha256.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/FileError.h"
#include "core/RegularFile.h"

namespace korvath {
namespace {

constexpr uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

constexpr uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

std::string IoFault(const std::string& path, const char* doing, int err) {
    return path + ": " + FileErrorText(err) + " while " + doing;
}

}  // namespace

void Sha256::Reset() {
    h_ = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    buffered_ = 0;
    length_ = 0;
}

void Sha256::Block(const uint8_t* p) {
    uint32_t w[64];
    for (int i = 0; i < 16; ++i)
        w[i] = uint32_t{p[4 * i]} << 24 | uint32_t{p[4 * i + 1]} << 16 | uint32_t{p[4 * i + 2]} << 8 |
               uint32_t{p[4 * i + 3]};
    for (int i = 16; i < 64; ++i) {
        const uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3], e = h_[4], f = h_[5], g = h_[6], h = h_[7];
    for (int i = 0; i < 64; ++i) {
        const uint32_t t1 = h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
        const uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    h_[0] += a;
    h_[1] += b;
    h_[2] += c;
    h_[3] += d;
    h_[4] += e;
    h_[5] += f;
    h_[6] += g;
    h_[7] += h;
}

void Sha256::Update(const void* data, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    length_ += size;
    if (buffered_ > 0) {
        const size_t take = std::min(size, buffer_.size() - buffered_);
        std::memcpy(buffer_.data() + buffered_, p, take);
        buffered_ += take;
        p += take;
        size -= take;
        if (buffered_ < buffer_.size()) return;
        Block(buffer_.data());
        buffered_ = 0;
    }
    for (; size >= 64; p += 64, size -= 64) Block(p);
    if (size > 0) std::memcpy(buffer_.data(), p, size);
    buffered_ = size;
}

Sha256::Digest Sha256::Final() {
    const uint64_t bits = length_ * 8;
    // A one bit, zeros up to 56 bytes in the last block, the length in bits.
    uint8_t pad[72] = {0x80};
    const size_t padLength = (buffered_ < 56 ? 56 : 120) - buffered_;
    for (int i = 0; i < 8; ++i) pad[padLength + i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
    Update(pad, padLength + 8);
    Digest digest;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<uint8_t>(h_[i] >> (24 - 8 * j));
    Reset();
    return digest;
}

Sha256::Digest Sha256::Of(const void* data, size_t size) {
    Sha256 sha;
    sha.Update(data, size);
    return sha.Final();
}

std::string ToHex(const Sha256::Digest& digest) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * digest.size());
    for (uint8_t b : digest) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    return hex;
}

bool Sha256File(const std::string& path, std::string& hex, std::string& error) {
    FileFault fault;
    const FileHandle file = OpenRegularFile(path, O_RDONLY, fault);
    if (!file) {
        error = path + ": " + fault.Text + " while opening it";
        return false;
    }
    const int fd = file.Get();
    Sha256 sha;
    std::vector<uint8_t> buffer(1 << 16);
    for (;;) {
        const ssize_t n = read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = IoFault(path, "reading it", errno);
            return false;
        }
        if (n == 0) break;
        sha.Update(buffer.data(), static_cast<size_t>(n));
    }
    hex = ToHex(sha.Final());
    return true;
}

std::string Sha256SumLine(const std::string& hexDigest, const std::string& path) {
    std::string name;
    bool escaped = false;
    for (char c : path) {
        switch (c) {
            case '\\': name += "\\\\"; escaped = true; break;
            case '\n': name += "\\n"; escaped = true; break;
            case '\r': name += "\\r"; escaped = true; break;
            default: name += c;
        }
    }
    return (escaped ? "\\" : "") + hexDigest + "  " + name + "\n";
}

bool Sha256Tree(const std::string& folder, std::string& hex, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path root(folder);
    std::error_code ec;
    // The folder itself may be a link; nothing inside it is followed.
    const fs::file_status rootStatus = fs::status(root, ec);
    if (ec || rootStatus.type() == fs::file_type::not_found) {
        error = folder + ": " + (ec && ec.value() != ENOENT ? FileErrorText(ec.value()) : "Folder not found");
        return false;
    }
    if (rootStatus.type() != fs::file_type::directory) {
        error = folder + ": It is a file, not a folder";
        return false;
    }
    std::vector<std::string> files;
    fs::recursive_directory_iterator it(root, fs::directory_options::none, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::file_status status = it->symlink_status(ec);
        if (ec) break;
        if (status.type() == fs::file_type::regular) files.push_back(it->path().lexically_relative(root).string());
    }
    if (ec) {
        error = folder + ": " + FileErrorText(ec.value()) + " while listing the folder";
        return false;
    }
    // Byte order, as LC_ALL=C sort: char_traits<char> compares as unsigned char.
    std::sort(files.begin(), files.end());
    Sha256 listing;
    for (const std::string& rel : files) {
        std::string fileHex;
        if (!Sha256File((root / rel).string(), fileHex, error)) return false;
        listing.Update(Sha256SumLine(fileHex, rel));
    }
    hex = ToHex(listing.Final());
    return true;
}

}  // namespace korvath
