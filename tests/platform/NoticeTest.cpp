// The notice screen of start-up errors and lockups: its text wrapped to the
// cabinet's screen.
#include <gtest/gtest.h>

#include "platform/Assets.h"
#include "platform/HeadlessPlatform.h"
#include "platform/Notice.h"

namespace korvath {
namespace {

// The notice's text stays inside the 640x480 screen, however long.
TEST(LockupScreen, TheNoticeIsWrappedToTheScreen) {
    HeadlessPlatform p(LoadAssets(KORVATH_BUILD_ASSETS));
    const std::string path(300, 'x');
    const std::string reason = "/var/lib/korvath/" + path + ": No space left on device (while saving the event log). "
                               "The machine keeps its credit and meters in this file: check the storage and that the "
                               "folder is writable, or name another file with \"statefile\" in game.ini";
    const std::vector<std::string> lines = WrapText(p, reason, 560);
    ASSERT_GT(lines.size(), 3u);
    std::string joined;
    for (const std::string& l : lines) {
        EXPECT_LE(p.PrintWidth(l), 560) << l;
        EXPECT_FALSE(l.empty());
        joined += l;
    }
    std::string compact;
    for (char ch : reason)
        if (ch != ' ') compact += ch;
    std::string joinedCompact;
    for (char ch : joined)
        if (ch != ' ') joinedCompact += ch;
    EXPECT_EQ(joinedCompact, compact) << "nothing lost in the wrapping";
    EXPECT_EQ(WrapText(p, "one\ntwo", 560), (std::vector<std::string>{"one", "two"}));
}

}  // namespace
}  // namespace korvath
