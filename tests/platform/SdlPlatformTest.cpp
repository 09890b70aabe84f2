// The window platform on SDL's off-screen video driver and dummy audio:
// the frame timer, key delivery, focus, closing and the progress screen.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>

#include "Fixtures.h"
#include "platform/sdl/SdlPlatform.h"

namespace korvath::test {
namespace {

using Clock = std::chrono::steady_clock;

std::shared_ptr<const Assets> SoundAndFont() {
    auto a = std::make_shared<Assets>();
    a->Font = TinyFont();
    a->Sounds.resize(kSoundCount);
    for (int i = 0; i < kSoundCount; ++i) {
        a->Sounds[i].Looped = i == 11;
        a->Sounds[i].Samples.assign(2205, 128);
    }
    return a;
}

class SdlPlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseOffscreenSdl("dummy");
        std::string error;
        platform = SdlPlatform::Open(SoundAndFont(), error);
        ASSERT_TRUE(platform) << error;
    }
    void TearDown() override {
        platform.reset();
        ForgetOffscreenSdl();
    }

    static void Push(const SDL_Event& ev) {
        SDL_Event copy = ev;
        SDL_PushEvent(&copy);
    }
    static SDL_Event KeyDown(SDL_Keycode sym, uint16_t mod, bool repeat = false) {
        SDL_Event ev{};
        ev.type = SDL_KEYDOWN;
        ev.key.state = SDL_PRESSED;
        ev.key.repeat = repeat;
        ev.key.keysym.sym = sym;
        ev.key.keysym.mod = mod;
        return ev;
    }
    static SDL_Event WindowEvent(uint8_t what) {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.event = what;
        return ev;
    }

    std::unique_ptr<SdlPlatform> platform;
};

TEST_F(SdlPlatformTest, TicksComeAtLeastAnIntervalApartAndAreCounted) {
    std::vector<Clock::time_point> ticks;
    int rateAtEnd = -1;
    SdlPlatform::Handlers h;
    h.Tick = [&] {
        ticks.push_back(Clock::now());
        if (ticks.size() == 10) {
            rateAtEnd = platform->FrameRate();
            platform->Close();
        }
    };
    platform->SetTimer(27, true);
    EXPECT_TRUE(platform->CanDraw());
    platform->Run(h);
    ASSERT_EQ(ticks.size(), 10u);
    for (size_t i = 1; i < ticks.size(); ++i)
        EXPECT_GE(ticks[i] - ticks[i - 1], std::chrono::microseconds(26900)) << "tick " << i;
    // The rate counts the ticks of the last second (all ten, unless the
    // machine was so slow that the first ones fell out of it).
    int recent = 0;
    for (const auto& t : ticks) recent += ticks.back() - t < std::chrono::seconds(1);
    EXPECT_NEAR(rateAtEnd, recent, 1);
    EXPECT_GE(rateAtEnd, 1);
    EXPECT_TRUE(platform->Closed());
}

TEST_F(SdlPlatformTest, KeyDownsReachTheHandlerThroughTheKeyQueue) {
    // Other keys at once, auto-repeats included, unless a bill waits: then
    // behind it; the bill key C before a tick no other key has claimed, its
    // auto-repeat dropped.
    std::vector<std::pair<uint16_t, uint8_t>> keys;
    SdlPlatform::Handlers h;
    int ticks = 0;
    h.KeyDown = [&](uint16_t k, uint8_t s) { keys.emplace_back(k, s); };
    h.Tick = [&] {
        keys.emplace_back(0, 0);  // the tick
        if (++ticks == 3) platform->Close();
    };
    Push(KeyDown(SDLK_RETURN, KMOD_NONE));
    Push(KeyDown(SDLK_c, KMOD_LSHIFT));
    Push(KeyDown(SDLK_c, KMOD_LSHIFT, true));
    Push(KeyDown(SDLK_VOLUMEUP, KMOD_NONE));  // no virtual-key code: not delivered
    Push(KeyDown(SDLK_RETURN, KMOD_LALT));
    Push(KeyDown(SDLK_RETURN, KMOD_LALT, true));
    platform->SetTimer(27, true);
    platform->Run(h);
    const std::vector<std::pair<uint16_t, uint8_t>> want = {{13, 0}, {0, 0}, {67, 1}, {0, 0}, {13, 2}, {0, 0}};
    EXPECT_EQ(keys, want);
}

TEST_F(SdlPlatformTest, BillsWaitingAtTheCloseGetTheirTicksFirst) {
    // The close (SIGTERM arrives as a quit event) with three bills and the
    // audit key between them waiting: every bill gets its tick, in order,
    // before Run returns; nothing after the last bill is handed over.
    std::vector<std::pair<uint16_t, uint8_t>> keys;
    SdlPlatform::Handlers h;
    h.KeyDown = [&](uint16_t k, uint8_t s) { keys.emplace_back(k, s); };
    h.Tick = [&] { keys.emplace_back(0, 0); };
    for (const SDL_Keycode k : {SDLK_c, SDLK_c, SDLK_F2, SDLK_c, SDLK_RETURN}) Push(KeyDown(k, KMOD_NONE));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    platform->SetTimer(27, true);
    platform->Run(h);
    const std::vector<std::pair<uint16_t, uint8_t>> want = {{67, 0}, {0, 0}, {67, 0}, {0, 0}, {113, 0},
                                                            {0, 0},  {67, 0}, {0, 0}};
    EXPECT_EQ(keys, want);
}

TEST_F(SdlPlatformTest, WithoutTheTimerEveryKeyGoesAtOnce) {
    // A start-up that failed: no tick ever takes a bill, so the handler gets
    // it at once (and refuses it); Esc works as ever.
    std::vector<std::pair<uint16_t, uint8_t>> keys;
    SdlPlatform::Handlers h;
    h.KeyDown = [&](uint16_t k, uint8_t s) {
        keys.emplace_back(k, s);
        if (k == 27) platform->Close();
    };
    h.Tick = [&] { keys.emplace_back(0, 0); };
    for (const SDL_Keycode k : {SDLK_c, SDLK_F2, SDLK_ESCAPE}) Push(KeyDown(k, KMOD_NONE));
    platform->SetTimer(27, false);
    platform->Run(h);
    const std::vector<std::pair<uint16_t, uint8_t>> want = {{67, 0}, {113, 0}, {27, 0}};
    EXPECT_EQ(keys, want);
}

Uint32 PushFocusGained(Uint32, void*) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&ev);
    return 0;
}

TEST_F(SdlPlatformTest, TimerStandsStillWithoutTheFocus) {
    std::vector<Clock::time_point> ticks;
    SdlPlatform::Handlers h;
    h.Tick = [&] {
        ticks.push_back(Clock::now());
        if (ticks.size() == 2) {
            Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
            SDL_AddTimer(250, PushFocusGained, nullptr);
        }
        if (ticks.size() == 3) platform->Close();
    };
    platform->SetTimer(27, true);
    platform->Run(h);
    ASSERT_EQ(ticks.size(), 3u);
    // No tick until the focus returns (SDL timers count whole milliseconds).
    EXPECT_GE(ticks[2] - ticks[1], std::chrono::milliseconds(245));
}

TEST_F(SdlPlatformTest, MinimisedWindowCannotDraw) {
    SdlPlatform::Handlers h;
    std::vector<bool> canDraw;
    h.Tick = [&] {
        canDraw.push_back(platform->CanDraw());
        if (canDraw.size() == 1) Push(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
        if (canDraw.size() == 2) Push(WindowEvent(SDL_WINDOWEVENT_RESTORED));
        if (canDraw.size() == 3) platform->Close();
    };
    platform->SetTimer(5, true);
    platform->Run(h);
    EXPECT_EQ(canDraw, (std::vector<bool>{true, false, true}));
}

TEST_F(SdlPlatformTest, OnlyChangedFramesArePresented) {
    EXPECT_GE(platform->Presents(), 1u);  // the black window
    // The window's own first events (shown, exposed) would present again.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    const uint64_t atOpen = platform->Presents();
    platform->Flip();       // still black: nothing to present
    EXPECT_EQ(platform->Presents(), atOpen);
    platform->surface().Pixels()[kScreenWidth * 240 + 320] = 0xFFFF;
    platform->Flip();
    EXPECT_EQ(platform->Presents(), atOpen + 1);
    platform->Flip();
    EXPECT_EQ(platform->Presents(), atOpen + 1);
    // A window shown again, or a picture lost, gets the last frame at once.
    Push(WindowEvent(SDL_WINDOWEVENT_EXPOSED));
    SdlPlatform::Handlers h;
    h.Tick = [&] { platform->Close(); };
    platform->SetTimer(1, true);
    platform->Run(h);
    EXPECT_GE(platform->Presents(), atOpen + 2);
}

TEST_F(SdlPlatformTest, QuitEndsTheLoopAlsoWithTheTimerOff) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    int ticks = 0;
    SdlPlatform::Handlers h;
    h.Tick = [&] { ++ticks; };
    platform->SetTimer(27, false);
    platform->Run(h);
    EXPECT_TRUE(platform->Closed());
    EXPECT_EQ(ticks, 0);
}

TEST_F(SdlPlatformTest, ProgressScreenDrawsAndEscCancels) {
    EXPECT_TRUE(platform->ShowProgress("###", 0.5));
    const uint16_t* px = platform->surface().Pixels();
    // The title, white at scale 2, centred at the top of the screen's middle.
    int white = 0;
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) white += px[i] == 0xFFFF;
    EXPECT_GE(white, 3 * 4 * 4 * 3);
    const uint16_t background = px[0];
    EXPECT_NE(px[240 * kScreenWidth + 200], background);  // the left half of the bar is filled
    EXPECT_EQ(px[242 * kScreenWidth + 500], background);  // the right half is not
    Push(KeyDown(SDLK_ESCAPE, KMOD_NONE));
    EXPECT_FALSE(platform->ShowProgress("###", 0.6));
    EXPECT_TRUE(platform->ShowProgress("###", 0.7));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_FALSE(platform->ShowProgress("###", 0.8));
    EXPECT_TRUE(platform->Closed());
}

TEST_F(SdlPlatformTest, WindowOpensCentredAndFixedAndSwitchesToFullScreenAndBack) {
    SDL_Window* w = platform->window();
    ASSERT_TRUE(w);
    EXPECT_STREQ(SDL_GetWindowTitle(w), "Korvath Slot Machine - Quorrin");
    int width = 0, height = 0;
    SDL_GetWindowSize(w, &width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_FALSE(SDL_GetWindowFlags(w) & SDL_WINDOW_RESIZABLE);
    SDL_SetWindowPosition(w, 33, 44);
    SDL_SetWindowSize(w, 700, 520);

    platform->ToggleFullScreen();
    EXPECT_EQ(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP, SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_TRUE(platform->CanDraw());

    platform->ToggleFullScreen();
    EXPECT_EQ(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    // (The border becomes sizeable too; the off-screen driver keeps no such flag.)
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    int x = 0, y = 0;
    SDL_GetWindowPosition(w, &x, &y);
    SDL_GetWindowSize(w, &width, &height);
    EXPECT_EQ(x, 33);
    EXPECT_EQ(y, 44);
    EXPECT_EQ(width, 700);
    EXPECT_EQ(height, 520);
    EXPECT_TRUE(platform->CanDraw());
}

TEST(SdlPlatformOpenTest, NoDisplayIsReportedInPlainWords) {
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    std::string error;
    auto p = SdlPlatform::Open(std::make_shared<Assets>(), error);
    if (display) setenv("DISPLAY", saved.c_str(), 1);
    if (p) GTEST_SKIP() << "this machine has a display without X11 or Wayland";
    EXPECT_EQ(error, "korvath: no display available (is DISPLAY set?); use --headless to run without a window");
}

}  // namespace
}  // namespace korvath::test
