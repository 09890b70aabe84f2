// Small helpers of the platform tests: in-memory assets and tiny asset files.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "assets/LittleEndian.h"
#include "platform/Assets.h"

namespace korvath::test {

inline uint16_t Rgb565(uint32_t rgb) {
    return static_cast<uint16_t>(((rgb >> 19) & 31) << 11 | ((rgb >> 10) & 63) << 5 | ((rgb >> 3) & 31));
}

// A file in a fresh temporary folder, removed with the folder.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "korvath-platform-XXXXXX").string();
        path_ = mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const {
        std::filesystem::path p = std::filesystem::path(path_) / name;
        std::filesystem::create_directories(p.parent_path());
        return p.string();
    }

private:
    std::string path_;
};

inline void Put16(std::vector<uint8_t>& b, uint32_t v) { StoreU16(b, v); }
inline void Put32(std::vector<uint8_t>& b, uint32_t v) { StoreU32(b, v); }

// A 24-bit BMP of 0xRRGGBB pixels (row-major, top row first).
inline std::vector<uint8_t> MakeBmp(int w, int h, const std::vector<uint32_t>& rgb, bool topDown = false,
                                    int bpp = 24) {
    const int bytesPerPixel = bpp / 8;
    const size_t stride = (static_cast<size_t>(w) * bytesPerPixel + 3) & ~size_t(3);
    std::vector<uint8_t> b = {'B', 'M'};
    Put32(b, static_cast<uint32_t>(54 + stride * h));
    Put32(b, 0);
    Put32(b, 54);
    Put32(b, 40);
    Put32(b, static_cast<uint32_t>(w));
    Put32(b, static_cast<uint32_t>(topDown ? -h : h));
    Put16(b, 1);
    Put16(b, static_cast<uint32_t>(bpp));
    Put32(b, 0);
    Put32(b, static_cast<uint32_t>(stride * h));
    for (int i = 0; i < 4; ++i) Put32(b, 0);
    for (int r = 0; r < h; ++r) {
        int y = topDown ? r : h - 1 - r;
        size_t start = b.size();
        for (int x = 0; x < w; ++x) {
            uint32_t c = rgb[static_cast<size_t>(y) * w + x];
            b.push_back(static_cast<uint8_t>(c));
            b.push_back(static_cast<uint8_t>(c >> 8));
            b.push_back(static_cast<uint8_t>(c >> 16));
            if (bytesPerPixel == 4) b.push_back(0);
        }
        while (b.size() - start < stride) b.push_back(0);
    }
    return b;
}

struct WaveFormat {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 8;
};

inline std::vector<uint8_t> MakeWav(size_t samples, WaveFormat f = {}) {
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
    Put32(b, static_cast<uint32_t>(36 + samples));
    for (char c : std::string("WAVEfmt ")) b.push_back(static_cast<uint8_t>(c));
    Put32(b, 16);
    Put16(b, f.format);
    Put16(b, f.channels);
    Put32(b, f.rate);
    Put32(b, f.rate * f.channels * f.bits / 8);
    Put16(b, static_cast<uint32_t>(f.channels * f.bits / 8));
    Put16(b, f.bits);
    for (char c : std::string("data")) b.push_back(static_cast<uint8_t>(c));
    Put32(b, static_cast<uint32_t>(samples));
    for (size_t i = 0; i < samples; ++i) b.push_back(static_cast<uint8_t>(128 + (i % 16)));
    if (samples & 1) b.push_back(0);
    return b;
}

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// An overlay font of three glyphs worth testing, all others empty:
// '#' a full 3x4 block, '-' one row of half coverage, ' ' advance only.
inline OverlayFont TinyFont() {
    OverlayFont f;
    f.Height = 4;
    f.StripWidth = 95 * 4;
    f.Coverage.assign(static_cast<size_t>(f.StripWidth) * f.Height, 0);
    for (int i = 0; i < 95; ++i) {
        f.X[i] = i * 4;
        f.Advance[i] = 4;
    }
    const int hash = '#' - 32, dash = '-' - 32;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x) f.Coverage[static_cast<size_t>(y) * f.StripWidth + f.X[hash] + x] = 255;
    for (int x = 0; x < 3; ++x) f.Coverage[2u * f.StripWidth + f.X[dash] + x] = 128;
    return f;
}

// SDL without a display: the off-screen video driver with software drawing
// only (no GL library is loaded and unloaded, whose process-long caches the
// leak checker would report) and the given audio driver.
inline void UseOffscreenSdl(const char* audioDriver) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_VIDEO_EGL_DRIVER", "/nonexistent/libEGL.so", 1);
    setenv("SDL_AUDIODRIVER", audioDriver, 1);
}
inline void ForgetOffscreenSdl() {
    for (const char* v : {"SDL_VIDEODRIVER", "SDL_RENDER_DRIVER", "SDL_VIDEO_EGL_DRIVER", "SDL_AUDIODRIVER"})
        unsetenv(v);
}

}  // namespace korvath::test
