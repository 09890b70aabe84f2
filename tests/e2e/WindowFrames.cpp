// The window's pictures do not depend on how a frame reaches the display.
// A fixed sequence of frames (bands, pieces in a few places and spots of
// colour, a quarter of them equal to the frame before) is flipped into the
// window twice: presenting every frame whole, and presenting only changed
// frames from their runs of changed rows. After every flip the window's pixels are read back from the X server;
// both runs must give the same pictures, and the second must have presented
// only the frames that changed. Wide: the window is made 1280x720 first, so
// the frame is scaled by one and a half between black bars, as in a kiosk.
// usage: window-frames ASSET_DIR [full|wide]   (on an X display; full: full screen)
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/sdl/SdlPlatform.h"

namespace {

using korvath::SdlPlatform;

struct Run {
    std::vector<uint64_t> Pictures;  // a hash of the window's pixels after each flip
    uint64_t Presents = 0;           // during the sequence
    int Changed = 0;                 // frames that differ from the one before
    bool Ok = false;
};

enum class Shape { Window, Full, Wide };

Run Play(const std::shared_ptr<const korvath::Assets>& assets, Shape shape) {
    Run run;
    std::string error;
    SdlPlatform::Setup setup;
    setup.FullScreen = shape == Shape::Full;
    setup.AlwaysActive = true;
    auto p = SdlPlatform::Open(assets, error, setup);
    if (!p) {
        std::fprintf(stderr, "window-frames: %s\n", error.c_str());
        return run;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(p->window(), &info) || info.subsystem != SDL_SYSWM_X11) {
        std::fprintf(stderr, "window-frames: not an X11 window\n");
        return run;
    }
    Display* display = info.info.x11.display;
    const Window window = info.info.x11.window;
    if (shape == Shape::Wide) {
        SDL_SetWindowPosition(p->window(), 0, 0);
        SDL_SetWindowSize(p->window(), 1280, 720);
    }
    // Let the window settle (mapping, a new size), the platform seeing its
    // events (its progress screen takes them).
    for (int i = 0; i < 50; ++i) {
        p->ShowProgress("", 0);
        SDL_Delay(10);
    }
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    korvath::Surface& surface = p->surface();
    uint32_t state = 12345;
    const auto next = [&](uint32_t n) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 8) % n);
    };
    const uint64_t before = p->Presents();
    std::vector<uint16_t> last(surface.Pixels(), surface.Pixels() + korvath::kScreenWidth * korvath::kScreenHeight);
    for (int frame = 0; frame < 240; ++frame) {
        const int kind = next(4);
        const auto colour = static_cast<uint16_t>(next(65536));
        if (kind == 1) {  // short pieces of a row or three, up to three places apart
            for (int pieces = 1 + next(3); pieces > 0; --pieces) {
                const int y = next(korvath::kScreenHeight);
                surface.FillRect(next(korvath::kScreenWidth), y, korvath::kScreenWidth, y + 1 + next(3), colour);
            }
        } else if (kind == 2) {  // a band across the screen
            const int y = next(korvath::kScreenHeight - 10);
            surface.FillRect(0, y, korvath::kScreenWidth, y + 1 + next(40), colour);
        } else if (kind == 3) {  // spots anywhere, the first and last rows too
            for (int k = 0; k < 20; ++k) {
                const int x = next(korvath::kScreenWidth), y = next(korvath::kScreenHeight);
                surface.FillRect(x, y, x + 1 + next(30), y + 1 + next(30), static_cast<uint16_t>(next(65536)));
            }
            surface.FillRect(0, 0, 3, 1, colour);
            surface.FillRect(0, korvath::kScreenHeight - 1, korvath::kScreenWidth, korvath::kScreenHeight, colour);
        }
        const std::vector<uint16_t> now(surface.Pixels(), surface.Pixels() + last.size());
        run.Changed += now != last;
        last = now;
        p->Flip();
        XSync(display, False);
        XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (!image) return run;
        uint64_t hash = 1469598103934665603ull;
        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x) {
                hash ^= XGetPixel(image, x, y) & 0xFFFFFF;
                hash *= 1099511628211ull;
            }
        XDestroyImage(image);
        run.Pictures.push_back(hash);
    }
    run.Presents = p->Presents() - before;
    run.Ok = true;
    return run;
}

// Plays the sequence in a child process (SDL is opened once a process), with
// KORVATH_PRESENT as given, and takes its results through a pipe.
Run PlayApart(const char* assetDir, Shape shape, const char* present) {
    Run run;
    int fds[2];
    if (pipe(fds) != 0) return run;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        if (present)
            setenv("KORVATH_PRESENT", present, 1);
        else
            unsetenv("KORVATH_PRESENT");
        const Run r = Play(korvath::LoadAssets(assetDir), shape);
        const uint64_t head[3] = {r.Ok, r.Presents, static_cast<uint64_t>(r.Changed)};
        bool ok = write(fds[1], head, sizeof head) == sizeof head;
        for (uint64_t h : r.Pictures) ok = ok && write(fds[1], &h, sizeof h) == sizeof h;
        _exit(ok ? 0 : 1);
    }
    close(fds[1]);
    uint64_t head[3] = {};
    if (child > 0 && read(fds[0], head, sizeof head) == sizeof head) {
        run.Ok = head[0] != 0;
        run.Presents = head[1];
        run.Changed = static_cast<int>(head[2]);
        uint64_t h;
        while (read(fds[0], &h, sizeof h) == sizeof h) run.Pictures.push_back(h);
    }
    close(fds[0]);
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
    run.Ok = run.Ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string shapeName = argc > 2 ? argv[2] : "";
    const Shape shape = shapeName == "full" ? Shape::Full : shapeName == "wide" ? Shape::Wide : Shape::Window;
    const Run every = PlayApart(argv[1], shape, "every");
    const Run changed = PlayApart(argv[1], shape, "changed");
    if (!every.Ok || !changed.Ok || every.Pictures.size() != changed.Pictures.size()) {
        std::fprintf(stderr, "window-frames: a run failed\n");
        return 1;
    }
    int failures = 0;
    for (size_t i = 0; i < every.Pictures.size(); ++i)
        if (every.Pictures[i] != changed.Pictures[i]) {
            if (++failures <= 5) std::fprintf(stderr, "window-frames: frame %zu differs\n", i);
        }
    if (every.Presents != every.Pictures.size()) {
        std::fprintf(stderr, "window-frames: %llu presents of %zu frames, presenting every frame\n",
                     static_cast<unsigned long long>(every.Presents), every.Pictures.size());
        ++failures;
    }
    if (changed.Presents != static_cast<uint64_t>(changed.Changed)) {
        std::fprintf(stderr, "window-frames: %llu presents for %d changed frames\n",
                     static_cast<unsigned long long>(changed.Presents), changed.Changed);
        ++failures;
    }
    std::printf("window-frames: %zu frames, %d changed, the same pictures both ways: %s\n", every.Pictures.size(),
                changed.Changed, failures ? "no" : "yes");
    return failures ? 1 : 0;
}
