// PNG screenshots without a compression library: the image data is a zlib
// stream of stored deflate blocks, checked by Adler-32, in CRC-32 chunks.
#include "platform/Png.h"

#include "core/Crc32.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace korvath {
namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void Chunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
    PutU32(out, static_cast<uint32_t>(size));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    PutU32(out, Crc32(out.data() + start, size + 4));
}

}  // namespace

std::vector<uint8_t> EncodePng(const uint16_t* pixels, int width, int height) {
    // Filter byte 0 (none) and the RGB triples of each row.
    const size_t rowBytes = static_cast<size_t>(width) * 3 + 1;
    std::vector<uint8_t> raw(rowBytes * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        uint8_t* o = raw.data() + rowBytes * static_cast<size_t>(y);
        *o++ = 0;
        const uint16_t* p = pixels + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            uint16_t c = p[x];
            uint8_t r = c >> 11, g = (c >> 5) & 63, b = c & 31;
            *o++ = static_cast<uint8_t>(r << 3 | r >> 2);
            *o++ = static_cast<uint8_t>(g << 2 | g >> 4);
            *o++ = static_cast<uint8_t>(b << 3 | b >> 2);
        }
    }

    std::vector<uint8_t> z;
    z.reserve(raw.size() + raw.size() / 65535 * 5 + 16);
    z.push_back(0x78);  // deflate, 32K window
    z.push_back(0x01);  // no preset dictionary, fastest; (0x7801 % 31 == 0)
    size_t at = 0;
    do {
        size_t n = std::min<size_t>(raw.size() - at, 65535);
        bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at), raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < raw.size());
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    PutU32(z, b << 16 | a);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    uint8_t ihdr[13];
    for (int i = 0; i < 4; ++i) {
        ihdr[i] = static_cast<uint8_t>(static_cast<uint32_t>(width) >> (24 - 8 * i));
        ihdr[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(height) >> (24 - 8 * i));
    }
    ihdr[8] = 8;   // bits per channel
    ihdr[9] = 2;   // truecolour
    ihdr[10] = 0;  // deflate
    ihdr[11] = 0;  // adaptive filtering
    ihdr[12] = 0;  // no interlace
    Chunk(png, "IHDR", ihdr, sizeof ihdr);
    Chunk(png, "IDAT", z.data(), z.size());
    Chunk(png, "IEND", nullptr, 0);
    return png;
}

}  // namespace korvath
