// Loading and checking the cabinet's pictures, sounds and its two fonts.
//
// Every file is read in one go and decoded by the small readers below (24-bit
// uncompressed BMP, 8-bit mono PCM WAVE). The items are independent, so the
// loader spreads them over a few threads; start-up waits for all of them and
// reports the first bad item in catalogue order.
#include "platform/Assets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <sstream>

#include "assets/Catalogue.h"
#include "core/WorkerPool.h"

namespace korvath {
namespace {

constexpr const char* kRebuild = "rebuild the program to regenerate its assets";

struct Bytes {
    std::unique_ptr<uint8_t[]> Data;
    size_t Size = 0;
};

[[noreturn]] void Fail(const std::string& item, const std::string& path, const std::string& what) {
    throw AssetError("asset " + item + " (" + path + ") " + what, kRebuild);
}

Bytes ReadWhole(const std::string& path, const std::string& item) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        int e = errno;
        Fail(item, path, e == ENOENT ? "is missing" : std::string("cannot be opened: ") + std::strerror(e));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        Fail(item, path, "is not a regular file");
    }
    Bytes b;
    b.Size = static_cast<size_t>(st.st_size);
    b.Data = std::make_unique_for_overwrite<uint8_t[]>(b.Size ? b.Size : 1);
    size_t got = 0;
    while (got < b.Size) {
        ssize_t n = ::read(fd, b.Data.get() + got, b.Size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int e = errno;
            ::close(fd);
            Fail(item, path, n == 0 ? "was cut short while reading" : std::string("cannot be read: ") + std::strerror(e));
        }
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    return b;
}

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// The pixel rows of a 24-bit BMP: row y (top = 0) starts at Row(y).
struct BmpView {
    int Width = 0;
    int Height = 0;
    const uint8_t* First = nullptr;  // the row stored first in the file
    size_t Stride = 0;
    bool TopDown = false;
    const uint8_t* Row(int y) const { return First + Stride * static_cast<size_t>(TopDown ? y : Height - 1 - y); }
};

BmpView ParseBmp(const Bytes& b, const std::string& item, const std::string& path) {
    const uint8_t* d = b.Data.get();
    if (b.Size < 54 || d[0] != 'B' || d[1] != 'M') Fail(item, path, "is not a BMP picture");
    uint32_t offBits = U32(d + 10);
    uint32_t dibSize = U32(d + 14);
    if (dibSize < 40) Fail(item, path, "has an unsupported BMP header (an old OS/2 format)");
    int32_t width = static_cast<int32_t>(U32(d + 18));
    int32_t height = static_cast<int32_t>(U32(d + 22));
    uint16_t bpp = U16(d + 28);
    uint32_t compression = U32(d + 30);
    if (bpp != 24 || compression != 0)
        Fail(item, path,
             "is a " + std::to_string(bpp) + "-bit BMP" + (compression ? " with compression" : "") +
                 ", expected 24-bit uncompressed");
    if (width <= 0 || height == 0 || height == INT32_MIN || width > 1 << 15 || std::abs(height) > 1 << 15)
        Fail(item, path, "has an impossible size " + std::to_string(width) + "x" + std::to_string(height));
    BmpView v;
    v.Width = width;
    v.Height = std::abs(height);
    v.TopDown = height < 0;
    v.Stride = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
    size_t need = static_cast<size_t>(offBits) + v.Stride * static_cast<size_t>(v.Height - 1) +
                  static_cast<size_t>(width) * 3;
    if (offBits < 54 || need > b.Size)
        Fail(item, path, "is cut short (" + std::to_string(b.Size) + " bytes, its pixels need " +
                             std::to_string(need) + ")");
    v.First = d + offBits;
    return v;
}

std::string Size(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

inline uint16_t To565(uint32_t r, uint32_t g, uint32_t b) {
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

// A picture of the given size, every pixel drawn, to be filled in.
Picture Blank(int width, int height, bool transparent) {
    Picture p;
    p.Width = width;
    p.Height = height;
    p.Transparent = transparent;
    size_t n = static_cast<size_t>(width) * height;
    p.Pixels.resize(n);
    p.Opaque.assign(n, 1);
    return p;
}

}  // namespace

void BuildSpans(Picture& p) {
    p.RowSpans.clear();
    p.Spans.clear();
    if (!p.Transparent) return;
    p.RowSpans.reserve(static_cast<size_t>(p.Height) + 1);
    for (int y = 0; y < p.Height; ++y) {
        p.RowSpans.push_back(static_cast<uint32_t>(p.Spans.size()));
        const uint8_t* o = p.Opaque.data() + static_cast<size_t>(y) * p.Width;
        int x = 0;
        while (x < p.Width) {
            while (x < p.Width && !o[x]) ++x;
            int start = x;
            while (x < p.Width && o[x]) ++x;
            if (x > start) p.Spans.push_back({static_cast<uint16_t>(start), static_cast<uint16_t>(x - start)});
        }
    }
    p.RowSpans.push_back(static_cast<uint32_t>(p.Spans.size()));
}

Picture MakePicture(int width, int height, const uint32_t* rgb, bool transparent, uint32_t key) {
    Picture p = Blank(width, height, transparent);
    for (size_t i = 0; i < p.Pixels.size(); ++i) {
        uint32_t c = rgb[i] & 0xFFFFFF;
        p.Pixels[i] = To565(c >> 16, (c >> 8) & 0xFF, c & 0xFF);
        if (transparent && c == key) p.Opaque[i] = 0;
    }
    BuildSpans(p);
    return p;
}

Picture LoadPicture(const std::string& path, const std::string& item, int width, int height, bool transparent,
                    uint32_t key) {
    Bytes b = ReadWhole(path, item);
    BmpView v = ParseBmp(b, item, path);
    if (v.Width != width || v.Height != height)
        Fail(item, path, "is " + Size(v.Width, v.Height) + " pixels, expected " + Size(width, height));
    Picture p = Blank(width, height, transparent);
    const uint8_t kb = key & 0xFF, kg = (key >> 8) & 0xFF, kr = (key >> 16) & 0xFF;
    for (int y = 0; y < height; ++y) {
        const uint8_t* s = v.Row(y);
        uint16_t* out = p.Pixels.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x, s += 3) out[x] = To565(s[2], s[1], s[0]);
        if (transparent) {
            s = v.Row(y);
            uint8_t* o = p.Opaque.data() + static_cast<size_t>(y) * width;
            for (int x = 0; x < width; ++x, s += 3) o[x] = !(s[0] == kb && s[1] == kg && s[2] == kr);
        }
    }
    BuildSpans(p);
    return p;
}

Sound LoadSound(const std::string& path, const std::string& item, bool looped, double duration) {
    Bytes b = ReadWhole(path, item);
    const uint8_t* d = b.Data.get();
    if (b.Size < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0)
        Fail(item, path, "is not a RIFF WAVE sound");
    bool haveFormat = false;
    const uint8_t* samples = nullptr;
    size_t count = 0;
    for (size_t at = 12; at + 8 <= b.Size;) {
        const uint8_t* c = d + at;
        size_t size = U32(c + 4);
        size_t body = at + 8;
        if (size > b.Size - body) Fail(item, path, "is cut short (a chunk runs past the end of the file)");
        if (std::memcmp(c, "fmt ", 4) == 0) {
            if (size < 16) Fail(item, path, "has a damaged format chunk");
            uint16_t format = U16(c + 8), channels = U16(c + 10), bits = U16(c + 22);
            uint32_t rate = U32(c + 12);
            if (format != 1 || channels != 1 || bits != 8 || rate != static_cast<uint32_t>(kWaveRate)) {
                std::ostringstream what;
                what << "is format " << format << ", " << channels << " channel(s), " << bits << " bit, " << rate
                     << " Hz; expected PCM (1), mono, 8 bit, " << kWaveRate << " Hz";
                Fail(item, path, what.str());
            }
            haveFormat = true;
        } else if (std::memcmp(c, "data", 4) == 0) {
            samples = d + body;
            count = size;
        }
        at = body + size + (size & 1);
    }
    if (!haveFormat) Fail(item, path, "has no format chunk");
    if (!samples) Fail(item, path, "has no sound data");
    double seconds = static_cast<double>(count) / kWaveRate;
    if (std::fabs(seconds - duration) > 0.010 + 1e-9) {
        char what[128];
        std::snprintf(what, sizeof what, "lasts %.3f s, expected %.2f s", seconds, duration);
        Fail(item, path, what);
    }
    Sound s;
    s.Looped = looped;
    s.Samples.assign(samples, samples + count);
    return s;
}

OverlayFont LoadOverlayFont(const std::string& bmpPath, const std::string& txtPath, const std::string& item) {
    Bytes t = ReadWhole(txtPath, item);
    std::istringstream in(std::string(reinterpret_cast<const char*>(t.Data.get()), t.Size));
    OverlayFont f;
    if (!(in >> f.Height) || f.Height <= 0 || f.Height > 256) Fail(item, txtPath, "does not start with the strip height");
    bool seen[95] = {};
    for (int i = 0; i < 95; ++i) {
        int code = 0, x = 0, advance = 0;
        if (!(in >> code >> x >> advance)) Fail(item, txtPath, "lists fewer than the 95 glyphs 32..126");
        if (code < 32 || code > 126 || seen[code - 32] || x < 0 || advance < 0)
            Fail(item, txtPath, "has a bad glyph line for code " + std::to_string(code));
        seen[code - 32] = true;
        f.X[code - 32] = x;
        f.Advance[code - 32] = advance;
    }
    Bytes b = ReadWhole(bmpPath, item);
    BmpView v = ParseBmp(b, item, bmpPath);
    if (v.Height != f.Height)
        Fail(item, bmpPath, "is " + std::to_string(v.Height) + " pixels high, its glyph table says " +
                                std::to_string(f.Height));
    f.StripWidth = v.Width;
    for (int i = 0; i < 95; ++i)
        if (f.X[i] >= f.StripWidth)
            Fail(item, txtPath, "places glyph " + std::to_string(32 + i) + " outside the strip");
    f.Coverage.resize(static_cast<size_t>(v.Width) * v.Height);
    for (int y = 0; y < v.Height; ++y) {
        const uint8_t* s = v.Row(y);
        uint8_t* out = f.Coverage.data() + static_cast<size_t>(y) * v.Width;
        for (int x = 0; x < v.Width; ++x) out[x] = s[3 * x + 1];
    }
    return f;
}

std::shared_ptr<const Assets> LoadAssets(const std::string& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        const char* env = std::getenv("KORVATH_ASSETS");
        const bool named = env && dir == env;
        const std::string what = ::stat(dir.c_str(), &st) != 0 ? "does not exist" : "is not a folder";
        if (named)
            throw AssetError("the asset folder " + dir + " named by KORVATH_ASSETS " + what +
                             "; set KORVATH_ASSETS to the assets folder of a build, or unset it to use the one "
                             "beside the program.");
        throw AssetError("the asset folder " + dir + " " + what, kRebuild);
    }
    auto assets = std::make_shared<Assets>();
    std::vector<std::function<void()>> jobs;
    for (int l = 0; l < kImageListCount; ++l) {
        const ImageListInfo& info = ListInfo(static_cast<ImageList>(l));
        assets->Lists[l].resize(static_cast<size_t>(info.Count));
        for (int i = 0; i < info.Count; ++i) {
            const PictureInfo& pi = info.Items[i];
            if (!pi.HasPicture) continue;
            Picture* slot = &assets->Lists[l][static_cast<size_t>(i)];
            jobs.push_back([slot, &info, &pi, i, &dir] {
                std::string item = std::string(info.Name) + " " + std::to_string(i) + " \"" + pi.Name + "\"";
                std::string path = dir + "/" + info.Dir + "/" + std::to_string(i) + ".bmp";
                *slot = LoadPicture(path, item, pi.Width, pi.Height, pi.Transparent, pi.Key);
            });
        }
    }
    assets->Sounds.resize(kSoundCount);
    for (int i = 0; i < kSoundCount; ++i) {
        Sound* slot = &assets->Sounds[static_cast<size_t>(i)];
        jobs.push_back([slot, i, &dir] {
            const SoundInfo& si = SoundCatalogue[i];
            std::string item = "DXWaveList1 " + std::to_string(i) + " \"" + si.Name + "\"";
            *slot = LoadSound(dir + "/sounds/" + std::to_string(i) + ".wav", item, si.Looped, si.Duration);
        });
    }
    jobs.push_back([&assets, &dir] {
        assets->Font = LoadOverlayFont(dir + "/font/overlay.bmp", dir + "/font/overlay.txt");
    });
    jobs.push_back([&assets, &dir] {
        assets->PrintFont = LoadOverlayFont(dir + "/font/print.bmp", dir + "/font/print.txt", "print font");
    });

    std::vector<std::exception_ptr> errors(jobs.size());
    RunWorkers(jobs.size(), WorkerThreads(0, 8), [&](size_t j, unsigned) {
        try {
            jobs[j]();
        } catch (const AssetError&) {
            errors[j] = std::current_exception();
        } catch (const std::exception& e) {
            errors[j] = std::make_exception_ptr(AssetError(e.what()));
        }
    });
    for (const std::exception_ptr& e : errors)
        if (e) std::rethrow_exception(e);
    return assets;
}

std::string DefaultAssetDir() {
    if (const char* env = std::getenv("KORVATH_ASSETS"); env && *env) return env;
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "assets";
    std::string exe(buf, static_cast<size_t>(n));
    size_t slash = exe.rfind('/');
    return (slash == std::string::npos ? std::string(".") : exe.substr(0, slash)) + "/assets";
}

}  // namespace korvath
