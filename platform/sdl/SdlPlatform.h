// The cabinet's window on SDL2: the 640x480 picture (scaled 4:3 in full
// screen), keys, the 27 ms frame timer, sound through SDL2_mixer.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/Platform.h"
#include "platform/Surface.h"

struct SDL_Window;

namespace korvath {

class SdlPlatform : public Platform {
public:
    // Opens the window (caption, 640x480 client area centred, not resizable)
    // and the audio device. Returns null with `error` set when there is no
    // display. Without an audio device it runs silently and says so once on
    // stderr.
    // `setup`: the window's scale and whether it starts full screen.
    struct Setup {
        int Scale = 1;              // the client area is 640*Scale x 480*Scale, whole pixels
        bool FullScreen = false;    // start in full screen, as after ToggleFullScreen
        bool AlwaysActive = false;  // the timer ticks without the focus too (a kiosk)
    };
    static std::unique_ptr<SdlPlatform> Open(std::shared_ptr<const Assets> assets, std::string& error,
                                             const Setup& setup);
    static std::unique_ptr<SdlPlatform> Open(std::shared_ptr<const Assets> assets, std::string& error) {
        return Open(std::move(assets), error, Setup{});
    }
    ~SdlPlatform() override;

    bool CanDraw() override;
    void Draw(ImageList list, int index, int x, int y) override;
    void Stretch(ImageList list, int index, int left, int top, int right, int bottom) override;
    int Width(ImageList list, int index) override;
    void Play(int index) override;
    void Stop(int index) override;
    void Text(int x, int y, std::string_view text) override;
    void Print(int x, int y, std::string_view text, uint32_t rgb) override;
    int PrintWidth(std::string_view text) override;
    void Shade(int left, int top, int right, int bottom) override;
    int FrameRate() override;
    void Flip() override;

    // The form's event handlers. KeyDown receives the key-downs as virtual-key
    // code and shift byte through the key queue (platform/KeyQueue.h): other
    // keys at once, auto-repeats included, unless keys wait; bill keys, and
    // the keys behind them, one per tick just before it, bills never
    // repeated (all at once while the timer is off). Tick is the frame timer.
    struct Handlers {
        std::function<void(uint16_t key, uint8_t shift)> KeyDown;
        std::function<void()> Tick;
    };
    // Runs the message loop until the window is closed (Close, or the close
    // button). Tick is called at least `intervalMs` after the previous call,
    // only while the timer is enabled and the window has the focus (or
    // always, with Setup::AlwaysActive). Bill keys still waiting at the close
    // get their ticks before it returns.
    void Run(const Handlers& handlers);
    void SetTimer(int intervalMs, bool enabled);
    void Close();
    bool Closed() const;

    // Alt+Enter: window <-> full screen, storing and restoring the placement.
    void ToggleFullScreen();

    // Start-up error: drawn in the window itself, in the cabinet's style and
    // wrapped to its 640x480 (no message box, no helper process), and the
    // text once on stderr as the program's own line ("korvath: " and the
    // text). Run then waits for Esc, the close button or SIGTERM. With
    // KORVATH_ERROR_SHOT=FILE.png in the environment the picture shown is
    // also written to that file.
    void ShowError(const std::string& text);

    // Progress screen of a long start-up job ("Building the combination
    // table", a bar, the percentage); handles pending events. Returns false
    // when the operator pressed Esc or closed the window.
    bool ShowProgress(const std::string& title, double fraction);

    // Frames handed to the display so far: Flip presents a frame only when
    // its pixels differ from the frame shown last (with KORVATH_PRESENT=every
    // in the environment at Open: every frame, whole, as the window did
    // before, for measuring against); exposing or resizing the window shows
    // the last frame again.
    uint64_t Presents() const;

    // The surface to draw on or change directly: what the game drew is drawn
    // onto it first, and the game's next frame is drawn whole.
    Surface& surface();
    // The frame as the last flip drew it (640x480 RGB565).
    const uint16_t* Frame() const;
    SDL_Window* window();

private:
    SdlPlatform();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace korvath
