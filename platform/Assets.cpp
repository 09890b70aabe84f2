// Loading and checking the cabinet's pictures, sounds and its two fonts.
//
// Every file is read in one go and decoded by the readers of assets/ (24-bit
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
#include <functional>
#include <sstream>

#include "assets/Bmp.h"
#include "assets/Catalogue.h"
#include "assets/Wave.h"
#include "core/WorkerPool.h"

namespace korvath {
namespace {

constexpr const char* kRebuild = "rebuild the program to regenerate its assets";

struct Bytes {
    std::unique_ptr<uint8_t[]> Data;
    size_t Size = 0;
};

[[noreturn]] void Fail(const std::string& item, const std::string& path, const std::string& what) {
    throw AssetError("asset " + item + " (" + path + ") " + what + "; " + kRebuild + ".");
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

// The header of the BMP in b; fails the item when it is no picture of ours.
BmpView ReadBmp(const Bytes& b, const std::string& item, const std::string& path) {
    BmpView v;
    std::string why;
    if (!ParseBmp(b.Data.get(), b.Size, v, why)) Fail(item, path, why);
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
    BmpView v = ReadBmp(b, item, path);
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
    WaveView w;
    std::string why;
    if (!ParseWave(b.Data.get(), b.Size, w, why)) Fail(item, path, why);
    if (w.HaveFormat && (w.Format != 1 || w.Channels != 1 || w.Bits != 8 || w.Rate != static_cast<uint32_t>(kWaveRate))) {
        std::ostringstream what;
        what << "is format " << w.Format << ", " << w.Channels << " channel(s), " << w.Bits << " bit, " << w.Rate
             << " Hz; expected PCM (1), mono, 8 bit, " << kWaveRate << " Hz";
        Fail(item, path, what.str());
    }
    if (w.CutShort) Fail(item, path, "is cut short (a chunk runs past the end of the file)");
    if (!w.HaveFormat) Fail(item, path, "has no format chunk");
    if (!w.Samples) Fail(item, path, "has no sound data");
    const uint8_t* samples = w.Samples;
    const size_t count = w.Bytes;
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
    BmpView v = ReadBmp(b, item, bmpPath);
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
        throw AssetError("the asset folder " + dir + " " + what + "; " + kRebuild + ".");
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

    std::vector<std::string> errors(jobs.size());
    RunWorkers(jobs.size(), WorkerThreads(0, 8), [&](size_t j, unsigned) {
        try {
            jobs[j]();
        } catch (const std::exception& e) {
            errors[j] = e.what();
        }
    });
    for (const std::string& e : errors)
        if (!e.empty()) throw AssetError(e);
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
