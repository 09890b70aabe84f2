// The cabinet's window on SDL2. The game draws into the in-memory surface;
// Flip hands over the runs of rows that changed since the frame shown last
// (a few of them, in one present or commit), and a frame equal to the one
// shown not at all: the display keeps showing it.
// Two ways: with a GPU, the rows go to a streaming RGB565 texture that the
// renderer scales to the window (4:3 with black bars in full screen) and
// presents on vsync. Where GL rasterizes on the CPU (llvmpipe: Xvfb, a
// kiosk compositor without a GPU) that costs a whole-window draw a frame, so
// the rows are scaled here (ScaledPicture) and only the window rows they
// reach go out: to SDL's window surface on X11 (shared memory), to buffers
// of our own on Wayland (WaylandBuffers).
#include "platform/sdl/SdlPlatform.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <deque>
#include <iostream>
#include <cstring>
#include <thread>

#include "core/Ids.h"
#include "core/Report.h"
#include "platform/KeyQueue.h"
#include "platform/Notice.h"
#include "platform/ScaledPicture.h"
#include "platform/FrameLog.h"
#include "platform/ShownFrame.h"
#include "platform/sdl/KeyMap.h"
#include "platform/sdl/QuietStderr.h"
#include "platform/sdl/RawKeyRepeat.h"
#if defined(KORVATH_WAYLAND)
#include "platform/sdl/WaylandBuffers.h"
#endif
#include "platform/sdl/SdlSound.h"

namespace korvath {

namespace {
constexpr const char* kCaption = "Korvath Slot Machine - Quorrin";
// Flips of a picture that stands still before it is presented again: about a
// second of 27 ms ticks.
constexpr int kRepresentFlips = 37;

// A GL that draws on the CPU: Mesa's llvmpipe, softpipe and swrast.
bool SoftwareGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
    const std::string name = info.name;
    if (name == "software") return true;
    if (name != "opengl" && name != "opengles2") return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* text = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    if (!text) return false;
    const std::string gl = reinterpret_cast<const char*>(text);
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (gl.find(soft) != std::string::npos) return true;
    return false;
}
}  // namespace

struct SdlPlatform::Impl {
    explicit Impl(std::shared_ptr<const Assets> a) : surface(std::move(a)) {}
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl() {
        SDL_ShowCursor(SDL_ENABLE);
#if defined(KORVATH_WAYLAND)
        wayland.reset();
#endif
#if defined(SDL_VIDEO_DRIVER_X11)
        if (xCopy) XFreeGC(xDisplay, xCopy);
#endif
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        // The sound closes with the members, before SDL shuts down.
    }

    Surface surface;
    // The game's drawing of the frame, drawn onto the surface at the flip
    // only where it differs from the frame before.
    FrameLog log;
    RowBands untaken;  // rows drawn since the shown frame last took the surface
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    SdlSound sound;
    ShownFrame shown;          // what the texture and the display hold
    uint64_t presents = 0;     // frames handed to the display
    int unchangedFlips = 0;    // flips since the last present that changed nothing
    bool presentEvery = false; // KORVATH_PRESENT=every: every frame whole by the renderer, as measured against
    // The way frames go out: the renderer, or scaled here into the window's
    // surface (X11) or our own buffers (Wayland).
    enum class Way { Renderer, WindowSurface, Wayland } way = Way::Renderer;
    ScaledPicture picture;
    bool smooth = true;  // bilinear scaling (else nearest)
    // Every change is drawn as the whole window (see WaylandBuffers.h): an
    // X server that is a Wayland client (Xwayland).
    bool wholeDamage = false;
#if defined(SDL_VIDEO_DRIVER_X11)
    // Under Xwayland: the window copied onto itself by the X server, the
    // whole window's damage of an unchanged frame (see Again).
    Display* xDisplay = nullptr;
    ::Window xWindow = 0;
    GC xCopy = nullptr;
#endif
#if defined(KORVATH_WAYLAND)
    std::unique_ptr<WaylandBuffers> wayland;
#endif
    KeyQueue keys;  // bill keys wait here for their tick
    RawKeyRepeat rawKeys;

    bool closed = false;
    bool focused = false;
    bool alwaysActive = false;
    bool minimised = false;
    bool switching = false;
    bool fullScreen = false;
    int storedX = 0, storedY = 0, storedW = kScreenWidth, storedH = kScreenHeight;

    bool timerEnabled = false;
    int intervalMs = 1000;
    uint64_t lastTick = 0;           // performance counter at the previous tick
    std::deque<uint64_t> tickTimes;  // ticks of the last second
    uint64_t frequency = 1;

    int progressPercent = -1;
    uint64_t progressDrawn = 0;

    uint64_t Now() const { return SDL_GetPerformanceCounter(); }

    // The surface to draw on or read past the log: what the game drew is
    // drawn first, and the next frame is drawn whole.
    Surface& Direct() {
        untaken.Add(log.Finish(surface));
        log.Forget();
        untaken.Add(0, kScreenHeight);
        return surface;
    }

    void Present() {
        ++presents;
        if (way != Way::Renderer) {
            ShowPicture(RowBands(0, picture.Height()));
            return;
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    }

    // The frame's rows `changed` changed: to the display, one present.
    void Show(const RowBands& changed) {
        if (way == Way::Renderer) {
            for (const RowBands::Band& rows : changed) {
                const SDL_Rect band{0, rows.First, kScreenWidth, rows.Size()};
                SDL_UpdateTexture(texture, &band, surface.Pixels() + rows.First * kScreenWidth,
                                  kScreenWidth * sizeof(uint16_t));
            }
            Present();
            return;
        }
        ++presents;
        ShowPicture(picture.Update(surface.Pixels(), changed));
    }

    // The picture's rows `rows` to the window.
    void ShowPicture(RowBands rows) {
        if (rows.Empty()) return;
        if (way == Way::WindowSurface) {
            SDL_Surface* target = SDL_GetWindowSurface(window);
            if (!target || target->w != picture.Width() || target->h != picture.Height()) return;
            // Xwayland passes on what was drawn as the surface's damage.
            if (wholeDamage) rows = RowBands(0, picture.Height());
            SDL_Rect rects[RowBands::kMost];
            int count = 0;
            for (const RowBands::Band& band : rows) {
                for (int y = band.First; y < band.End; ++y)
                    std::memcpy(static_cast<uint8_t*>(target->pixels) + static_cast<size_t>(y) * target->pitch,
                                picture.Row(y), static_cast<size_t>(picture.Width()) * 4);
                rects[count++] = SDL_Rect{0, band.First, picture.Width(), band.Size()};
            }
            SDL_UpdateWindowSurfaceRects(window, rects, count);
        }
#if defined(KORVATH_WAYLAND)
        if (way == Way::Wayland) wayland->Show(picture, rows);
#endif
    }

    // A frame that changed nothing, where a compositor composes with the
    // damage it holds (see WaylandBuffers.h): the shown picture committed
    // again, without a copy of ours. True when done.
    bool Again() {
#if defined(KORVATH_WAYLAND)
        if (way == Way::Wayland) {
            if (wayland->Waiting())
                wayland->Show(picture, RowBands());
            else
                wayland->Again();
            return true;
        }
#endif
#if defined(SDL_VIDEO_DRIVER_X11)
        if (way == Way::WindowSurface && xCopy) {
            XCopyArea(xDisplay, xWindow, xWindow, xCopy, 0, 0, static_cast<unsigned>(picture.Width()),
                      static_cast<unsigned>(picture.Height()), 0, 0);
            XFlush(xDisplay);
            return true;
        }
#endif
        return false;
    }

    // The window's size (again): the picture scaled to it from the frame shown.
    void Fit() {
        if (way == Way::Renderer) return;
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        if (w == picture.Width() && h == picture.Height()) return;
        picture.Resize(w, h, smooth);
        picture.Update(shown.Pixels(), 0, kScreenHeight);
    }

    // Frames scaled here when GL draws on the CPU; false: the renderer stays.
    bool TakeSoftwareWay() {
        if (!SoftwareGl(renderer)) return false;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(window, &info)) return false;
        Way chosen = Way::Renderer;
        if (info.subsystem == SDL_SYSWM_X11) {
            chosen = Way::WindowSurface;
#if defined(SDL_VIDEO_DRIVER_X11)
            // Xwayland: a Wayland display around, or its own extension (newer ones).
            int opcode = 0, event = 0, error = 0;
            const char* around = std::getenv("WAYLAND_DISPLAY");
            wholeDamage = (around && *around) || XQueryExtension(info.info.x11.display, "XWAYLAND", &opcode, &event, &error);
            if (wholeDamage) {
                xDisplay = info.info.x11.display;
                xWindow = info.info.x11.window;
                XGCValues values;
                values.graphics_exposures = False;
                xCopy = XCreateGC(xDisplay, xWindow, GCGraphicsExposures, &values);
            }
#endif
        }
#if defined(KORVATH_WAYLAND)
        if (info.subsystem == SDL_SYSWM_WAYLAND) chosen = Way::Wayland;
#endif
        if (chosen == Way::Renderer) return false;
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        texture = nullptr;
        renderer = nullptr;
        if (chosen == Way::WindowSurface) {
            // The X server's shared memory, not a texture of the same GL.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            SDL_Surface* target = SDL_GetWindowSurface(window);
            if (!target || target->format->BytesPerPixel != 4 || target->format->Rmask != 0xFF0000 ||
                target->format->Gmask != 0xFF00 || target->format->Bmask != 0xFF)
                return false;
        }
#if defined(KORVATH_WAYLAND)
        if (chosen == Way::Wayland) {
            wayland = WaylandBuffers::Open(info.info.wl.display, info.info.wl.surface);
            if (!wayland) return false;
        }
#endif
        way = chosen;
        Fit();
        return true;
    }

    // The X server's own key presses and releases; true when the event was
    // a system event.
    bool HandleSystemEvent(const SDL_Event& ev) {
        if (ev.type != SDL_SYSWMEVENT) return false;
#if defined(SDL_VIDEO_DRIVER_X11)
        const SDL_SysWMmsg* msg = ev.syswm.msg;
        if (msg && msg->subsystem == SDL_SYSWM_X11) {
            const XEvent& x = msg->msg.x11.event;
            if (x.type == KeyPress) rawKeys.Press(x.xkey.keycode);
            if (x.type == KeyRelease) rawKeys.Release(x.xkey.keycode);
        }
#endif
        return true;
    }

    // Window and quit events; true when the event was one of them.
    bool HandleWindowEvent(const SDL_Event& ev) {
        if (ev.type == SDL_QUIT) {
            closed = true;
            return true;
        }
        if (ev.type != SDL_WINDOWEVENT) return false;
        switch (ev.window.event) {
            case SDL_WINDOWEVENT_CLOSE: closed = true; break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                focused = true;
                rawKeys.Forget();
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                focused = false;
                rawKeys.Forget();
                break;
            case SDL_WINDOWEVENT_MINIMIZED: minimised = true; break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SHOWN:
                minimised = false;
                Present();
                break;
            // The texture (or the picture) holds the frame shown last: a new
            // size or a lost picture is drawn from it at once, not at the
            // next changed frame.
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_EXPOSED:
                Fit();
                if (!minimised) Present();
                break;
            default: break;
        }
        return true;
    }
};

SdlPlatform::SdlPlatform() = default;

std::unique_ptr<SdlPlatform> SdlPlatform::Open(std::shared_ptr<const Assets> assets, std::string& error,
                                               const Setup& setup) {
    bool initialised = false;
    {
        QuietStderr quiet;
        initialised = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) == 0;
    }
    if (!initialised) {
        error = "korvath: no display available (is DISPLAY set?); use --headless to run without a window";
        SDL_Quit();
        return nullptr;
    }
    // Without a display SDL falls back to its off-screen driver; that counts
    // as no display unless it was asked for (SDL_VIDEODRIVER), as in tests.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const bool windowless = driver == "offscreen" || driver == "dummy";
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    if (windowless && !(requested && *requested)) {
        error = "korvath: no display available (is DISPLAY set?); use --headless to run without a window";
        SDL_Quit();
        return nullptr;
    }
    std::unique_ptr<SdlPlatform> p(new SdlPlatform());
    p->impl_ = std::make_unique<Impl>(std::move(assets));
    Impl& s = *p->impl_;
    s.frequency = SDL_GetPerformanceFrequency();
    const int scale = setup.Scale < 1 ? 1 : setup.Scale;
    s.storedW = kScreenWidth * scale;
    s.storedH = kScreenHeight * scale;
    s.window = SDL_CreateWindow(kCaption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.storedW, s.storedH,
                                SDL_WINDOW_SHOWN);
    if (!s.window) {
        error = std::string("korvath: the window cannot be opened (") + SDL_GetError() +
                "); use --headless to run without a window";
        return nullptr;
    }
    // A scaled window shows whole pixels; otherwise full screen smooths.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, scale > 1 ? "nearest" : "linear");
    s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
    if (s.renderer)
        s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                                      kScreenHeight);
    if (!s.renderer || !s.texture) {
        error = std::string("korvath: the window cannot be drawn on (") + SDL_GetError() +
                "); use --headless to run without a window";
        return nullptr;
    }
    SDL_RenderSetLogicalSize(s.renderer, kScreenWidth, kScreenHeight);
    SDL_StopTextInput();
    // The raw key events tell a held key's auto-repeat from fast presses.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    const char* present = std::getenv("KORVATH_PRESENT");
    s.presentEvery = present && std::string(present) == "every";
    s.smooth = scale == 1;
    s.surface.Clear(0);
    s.shown.Take(s.surface.Pixels());
    SDL_UpdateTexture(s.texture, nullptr, s.surface.Pixels(), kScreenWidth * sizeof(uint16_t));
    if (!s.presentEvery && !s.TakeSoftwareWay() && !s.renderer) {
        // The software way failed half way: the renderer again.
        s.way = Impl::Way::Renderer;
        s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
        if (s.renderer)
            s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                          kScreenWidth, kScreenHeight);
        if (!s.renderer || !s.texture) {
            error = std::string("korvath: the window cannot be drawn on (") + SDL_GetError() +
                    "); use --headless to run without a window";
            return nullptr;
        }
        SDL_RenderSetLogicalSize(s.renderer, kScreenWidth, kScreenHeight);
        SDL_UpdateTexture(s.texture, nullptr, s.surface.Pixels(), kScreenWidth * sizeof(uint16_t));
    }
    s.Present();
    SDL_RaiseWindow(s.window);
    // An off-screen window never gets the focus; it counts as active until told otherwise.
    s.focused = windowless || (SDL_GetWindowFlags(s.window) & SDL_WINDOW_INPUT_FOCUS) != 0;
    s.alwaysActive = setup.AlwaysActive;
    s.sound.Open(s.surface.assets());
    if (setup.FullScreen) p->ToggleFullScreen();
    return p;
}

SdlPlatform::~SdlPlatform() {
    impl_.reset();
    SDL_Quit();
}

bool SdlPlatform::CanDraw() { return !impl_->minimised && !impl_->switching; }

void SdlPlatform::Draw(ImageList list, int index, int x, int y) { impl_->log.Draw(list, index, x, y); }

void SdlPlatform::Stretch(ImageList list, int index, int left, int top, int right, int bottom) {
    impl_->log.Stretch(list, index, left, top, right, bottom);
}

int SdlPlatform::Width(ImageList list, int index) { return impl_->surface.Width(list, index); }

void SdlPlatform::Play(int index) { impl_->sound.Play(index); }

void SdlPlatform::Stop(int index) { impl_->sound.Stop(index); }

void SdlPlatform::Text(int x, int y, std::string_view text) { impl_->log.Text(x, y, text); }

void SdlPlatform::Print(int x, int y, std::string_view text, uint32_t rgb) { impl_->log.Print(x, y, text, Rgb565(rgb)); }

int SdlPlatform::PrintWidth(std::string_view text) { return impl_->surface.PrintWidth(text); }

void SdlPlatform::Shade(int left, int top, int right, int bottom) { impl_->log.Shade(left, top, right, bottom); }

int SdlPlatform::FrameRate() {
    Impl& s = *impl_;
    const uint64_t now = s.Now();
    while (!s.tickTimes.empty() && now - s.tickTimes.front() > s.frequency) s.tickTimes.pop_front();
    return static_cast<int>(s.tickTimes.size());
}

void SdlPlatform::Flip() {
    Impl& s = *impl_;
    s.untaken.Add(s.log.Finish(s.surface));
    if (!CanDraw()) return;
    if (s.presentEvery) {
        SDL_UpdateTexture(s.texture, nullptr, s.surface.Pixels(), kScreenWidth * sizeof(uint16_t));
        s.Present();
        return;
    }
    const RowBands rows = s.shown.Take(s.surface.Pixels(), s.untaken);
    s.untaken.Clear();
    if (rows.Empty()) {
        // Under a Wayland compositor the shown picture is committed again
        // each tick (see WaylandBuffers.h), which also stands for the
        // presenting again below.
        if (s.Again()) return;
        // On the display already. A compositor may drop what was presented
        // before it showed the window, so a picture that stands still is
        // presented whole again about once a second.
        if (++s.unchangedFlips < kRepresentFlips) return;
        s.unchangedFlips = 0;
        s.Present();
        return;
    }
    s.unchangedFlips = 0;
    s.Show(rows);
}

Surface& SdlPlatform::surface() { return impl_->Direct(); }

const uint16_t* SdlPlatform::Frame() const { return impl_->surface.Pixels(); }

uint64_t SdlPlatform::Presents() const { return impl_->presents; }

SDL_Window* SdlPlatform::window() { return impl_->window; }

void SdlPlatform::SetTimer(int intervalMs, bool enabled) {
    Impl& s = *impl_;
    if (enabled && !s.timerEnabled) s.lastTick = s.Now();
    s.intervalMs = intervalMs < 1 ? 1 : intervalMs;
    s.timerEnabled = enabled;
}

void SdlPlatform::Close() { impl_->closed = true; }

bool SdlPlatform::Closed() const { return impl_->closed; }

void SdlPlatform::Run(const Handlers& handlers) {
    Impl& s = *impl_;
    auto handle = [&](const SDL_Event& ev) {
        if (s.HandleWindowEvent(ev) || s.HandleSystemEvent(ev)) return;
        if (ev.type == SDL_KEYDOWN && handlers.KeyDown) {
            const bool repeat = s.rawKeys.TakeRepeat().value_or(ev.key.repeat != 0);
            uint16_t vk = VirtualKey(ev.key.keysym);
            if (vk) s.keys.KeyDown(vk, ShiftByte(ev.key.keysym.mod), repeat, handlers.KeyDown);
            // Without the timer no tick takes the waiting keys: they reach
            // the handler at once, which refuses the bills among them.
            if (!s.timerEnabled) s.keys.Flush(handlers.KeyDown);
        }
    };
    SDL_Event ev;
    while (!s.closed) {
        while (!s.closed && SDL_PollEvent(&ev)) handle(ev);
        if (s.closed) break;
        if (!s.timerEnabled || !(s.focused || s.alwaysActive) || !handlers.Tick) {
            // Stand still until something happens (focus back, a key, close).
            if (SDL_WaitEventTimeout(&ev, 100)) handle(ev);
            continue;
        }
        const uint64_t now = s.Now();
        const uint64_t due = s.lastTick + s.frequency * static_cast<uint64_t>(s.intervalMs) / 1000;
        if (now >= due) {
            // One tick whatever the lag: late intervals are not made up.
            s.lastTick = now;
            s.tickTimes.push_back(now);
            while (now - s.tickTimes.front() > s.frequency) s.tickTimes.pop_front();
            s.keys.BeforeTick(handlers.KeyDown);
            handlers.Tick();
            continue;
        }
        // Wait for events until about a millisecond before the tick is due,
        // then sleep the rest precisely (event waits only count whole ms).
        const uint64_t leftUs = (due - now) * 1000000 / s.frequency;
        if (leftUs > 1500) {
            if (SDL_WaitEventTimeout(&ev, static_cast<int>(leftUs / 1000) - 1)) handle(ev);
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(leftUs));
        }
    }
    // Bills still waiting when the window closes (Esc, the close button,
    // SIGTERM) are money the acceptor has taken: the ticks that hand them to
    // the machine run first, at the timer's pace, focus or not, with the keys
    // before them in their order. One key goes each tick, so this ends.
    while (s.timerEnabled && handlers.Tick && s.keys.BillsWaiting() > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(s.intervalMs));
        s.keys.BeforeTick(handlers.KeyDown);
        handlers.Tick();
    }
}

void SdlPlatform::ToggleFullScreen() {
    Impl& s = *impl_;
    s.switching = true;
    if (s.fullScreen) {
        SDL_SetWindowFullscreen(s.window, 0);
        // The border is sizeable from now on.
        SDL_SetWindowResizable(s.window, SDL_TRUE);
        SDL_SetWindowSize(s.window, s.storedW, s.storedH);
        SDL_SetWindowPosition(s.window, s.storedX, s.storedY);
        SDL_ShowCursor(SDL_ENABLE);
        s.fullScreen = false;
    } else {
        SDL_GetWindowPosition(s.window, &s.storedX, &s.storedY);
        SDL_GetWindowSize(s.window, &s.storedW, &s.storedH);
        if (SDL_SetWindowFullscreen(s.window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
            SDL_ShowCursor(SDL_DISABLE);
            s.fullScreen = true;
        } else {
            std::fprintf(stderr, "korvath: full screen is not available (%s); staying in the window.\n",
                         SDL_GetError());
        }
    }
    s.switching = false;
}

void SdlPlatform::ShowError(const std::string& text) {
    Report(std::cerr, text);
    DrawNotice(*this, "The machine cannot start", text, "Esc or closing the window ends the program.");
    Flip();
    // KORVATH_ERROR_SHOT=FILE.png keeps the picture shown, for tests and
    // for an operator's report.
    if (const char* shot = std::getenv("KORVATH_ERROR_SHOT"); shot && *shot && !impl_->Direct().WritePng(shot))
        Report(std::cerr, std::string("cannot write the picture ") + shot + "; check that its folder is writable");
}

bool SdlPlatform::ShowProgress(const std::string& title, double fraction) {
    Impl& s = *impl_;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        if (s.HandleWindowEvent(ev)) {
            if (s.closed) return false;
        } else if (s.HandleSystemEvent(ev)) {
        } else if (ev.type == SDL_KEYDOWN && VirtualKey(ev.key.keysym) == vkEsc) {
            return false;
        }
    }
    if (!(fraction >= 0)) fraction = 0;
    if (fraction > 1) fraction = 1;
    const int percent = static_cast<int>(std::floor(fraction * 100));
    const uint64_t now = s.Now();
    // Redraw when the figure changes, or now and then to keep the window alive.
    if (percent == s.progressPercent && now - s.progressDrawn < s.frequency / 4) return true;
    s.progressPercent = percent;
    s.progressDrawn = now;

    Surface& f = s.Direct();
    constexpr uint16_t kDark = 0x0843, kFrame = 0x8C51, kBar = 0x2D7F;
    f.Clear(kDark);
    f.Text((kScreenWidth - 2 * f.TextWidth(title)) / 2, 180, title, 2);
    constexpr int l = 120, r = 520, t = 230, b = 254;
    f.FillRect(l, t, r, b, kFrame);
    f.FillRect(l + 2, t + 2, r - 2, b - 2, kDark);
    f.FillRect(l + 3, t + 3, l + 3 + static_cast<int>((r - l - 6) * fraction), b - 3, kBar);
    const std::string figure = std::to_string(percent) + " %";
    f.Text((kScreenWidth - 2 * f.TextWidth(figure)) / 2, 270, figure, 2);
    f.Text((kScreenWidth - f.TextWidth("Esc cancels")) / 2, 320, "Esc cancels");
    Flip();
    return true;
}

}  // namespace korvath
