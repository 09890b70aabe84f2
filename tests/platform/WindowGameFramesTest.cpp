// The game in the window draws the frames of its headless twin: two machines
// from the same seed, given the same keys, one drawing into the window's
// platform (its frames kept and drawn again only where they change), the
// other into memory, show the same pixels after every tick.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "Fixtures.h"
#include "machine/Form.h"
#include "math/CombTable.h"
#include "platform/HeadlessPlatform.h"
#include "platform/sdl/SdlPlatform.h"

namespace korvath::test {
namespace {

TEST(WindowGameFrames, EveryTickShowsTheHeadlessFrame) {
    const std::shared_ptr<const Assets> assets = LoadAssets(KORVATH_BUILD_ASSETS);
    UseOffscreenSdl("dummy");
    std::string error;
    std::unique_ptr<SdlPlatform> window = SdlPlatform::Open(assets, error);
    ASSERT_TRUE(window) << error;
    HeadlessPlatform memory(assets);
    const std::shared_ptr<const CombTableData> table = BuildCombTableData({}, 200000);
    Machine a, b;
    a.Form1 = window.get();
    b.Form1 = &memory;
    for (Machine* m : {&a, &b}) {
        m->CombTable = table;
        StartupOptions options;
        options.IniPath = "/nonexistent/korvath-window-frames/game.ini";
        options.Seed = 20261219u;
        FormCreate(*m, options);
        ASSERT_TRUE(m->TimerEnabled);
    }
    // Bills, games on every number of lines and bets, help, payout, the
    // gamble, and long idle stretches between.
    const uint16_t keys[] = {vkC, vkC, vkEnter, vkEnter, vkEnter, vk1, vk3, vk5, vk7, vk9, vk0, vkH, vkP, vkEnter};
    std::mt19937 dice(7);
    int differing = 0;
    for (int tick = 0; tick < 6000; ++tick) {
        if (dice() % 12 == 0) {
            const uint16_t key = keys[dice() % std::size(keys)];
            FormKeyDown(a, key, 0);
            FormKeyDown(b, key, 0);
        }
        DXTimer1Timer(a);
        DXTimer1Timer(b);
        ASSERT_EQ(a.RandSeed, b.RandSeed) << "tick " << tick;
        if (std::memcmp(window->Frame(), memory.surface().Pixels(), sizeof(uint16_t) * kScreenWidth * kScreenHeight) != 0) {
            ADD_FAILURE() << "tick " << tick << " (state " << int(a.GameState) << "): the window's frame differs";
            if (++differing == 5) break;
        }
    }
    EXPECT_GT(a.TotalIn, 0) << "no game was played";
    window.reset();
    ForgetOffscreenSdl();
}

}  // namespace
}  // namespace korvath::test
