#include "assets/Bmp.h"

#include <cstdlib>

#include "assets/LittleEndian.h"

namespace korvath {

bool ParseBmp(const uint8_t* d, size_t size, BmpView& v, std::string& why) {
    if (size < 54 || d[0] != 'B' || d[1] != 'M') {
        why = "is not a BMP picture";
        return false;
    }
    const uint32_t offBits = LoadU32(d + 10);
    const uint32_t dibSize = LoadU32(d + 14);
    if (dibSize < 40) {
        why = "has an unsupported BMP header (an old OS/2 format)";
        return false;
    }
    const int32_t width = static_cast<int32_t>(LoadU32(d + 18));
    const int32_t height = static_cast<int32_t>(LoadU32(d + 22));
    const uint16_t bpp = LoadU16(d + 28);
    const uint32_t compression = LoadU32(d + 30);
    if (bpp != 24 || compression != 0) {
        why = "is a " + std::to_string(bpp) + "-bit BMP" + (compression ? " with compression" : "") +
              ", expected 24-bit uncompressed";
        return false;
    }
    if (width <= 0 || height == 0 || height == INT32_MIN || width > 1 << 15 || std::abs(height) > 1 << 15) {
        why = "has an impossible size " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    v.Width = width;
    v.Height = std::abs(height);
    v.TopDown = height < 0;
    v.Stride = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
    const size_t need = static_cast<size_t>(offBits) + v.Stride * static_cast<size_t>(v.Height - 1) +
                        static_cast<size_t>(width) * 3;
    if (offBits < 54 || need > size) {
        why = "is cut short (" + std::to_string(size) + " bytes, its pixels need " + std::to_string(need) + ")";
        return false;
    }
    v.First = d + offBits;
    return true;
}

std::vector<uint8_t> EncodeBmp(int width, int height, const uint32_t* rgb) {
    const uint32_t w = static_cast<uint32_t>(width), h = static_cast<uint32_t>(height);
    const uint32_t rowBytes = (w * 3 + 3) & ~3u;
    const uint32_t pixelBytes = rowBytes * h;
    std::vector<uint8_t> v;
    v.reserve(54 + pixelBytes);
    v.push_back('B');
    v.push_back('M');
    StoreU32(v, 54 + pixelBytes);  // file size
    StoreU32(v, 0);                // reserved
    StoreU32(v, 54);               // offset of the pixels
    StoreU32(v, 40);               // BITMAPINFOHEADER
    StoreU32(v, w);
    StoreU32(v, h);   // positive: bottom-up
    StoreU16(v, 1);   // planes
    StoreU16(v, 24);  // bits per pixel
    StoreU32(v, 0);   // no compression
    StoreU32(v, pixelBytes);
    StoreU32(v, 3780);  // 96 dpi
    StoreU32(v, 3780);
    StoreU32(v, 0);
    StoreU32(v, 0);
    for (int y = height - 1; y >= 0; --y) {
        const uint32_t* row = rgb + static_cast<size_t>(y) * w;
        for (uint32_t x = 0; x < w; ++x) {
            v.push_back(row[x] & 255);
            v.push_back((row[x] >> 8) & 255);
            v.push_back((row[x] >> 16) & 255);
        }
        for (uint32_t pad = w * 3; pad < rowBytes; ++pad) v.push_back(0);
    }
    return v;
}

}  // namespace korvath
