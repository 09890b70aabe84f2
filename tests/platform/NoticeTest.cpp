// The notice screen of start-up errors and lockups: its text wrapped to the
// cabinet's screen.
#include <gtest/gtest.h>

#include "platform/Assets.h"
#include "platform/HeadlessPlatform.h"
#include "platform/Notice.h"
#include "tests/support/RecordingPlatform.h"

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

// A state file named by a path of 3,000 characters: the screen shows its
// start and end around "..." on one line, and the reason after it whole.
TEST(LockupScreen, ALongPathIsShortenedInItsMiddleAndTheReasonStaysOnTheScreen) {
    test::RecordingPlatform p;
    const std::string path = "/srv/korvath/" + std::string(3000, 'd') + "/korvath.state";
    const std::string reason = "It is a character device, not a regular file (while opening it). The machine "
                               "keeps its credit and meters in this file: name another file with \"statefile\" in "
                               "game.ini";
    DrawNotice(p, "The machine cannot start", path + ": " + reason, "Esc ends the program.");
    std::string body;
    for (const test::PrintCall& c : p.prints)
        if (c.x == 40) body += (body.empty() ? "" : " ") + c.text;
    EXPECT_NE(body.find("/srv/korvath/ddd"), std::string::npos) << body;
    EXPECT_NE(body.find("ddd...ddd"), std::string::npos) << body;
    EXPECT_NE(body.find("/korvath.state: It is a character device"), std::string::npos) << body;
    EXPECT_EQ(body.substr(body.size() - 8), "game.ini") << "the reason is shown to its end: " << body;
    for (const test::PrintCall& c : p.prints) EXPECT_LE(40 + p.PrintWidth(c.text), 600) << c.text;

    // A word that fits is left alone; one character of UTF-8 is never cut.
    EXPECT_EQ(ShortenLongWords(p, "a b\nc", 70), "a b\nc");
    const std::string e6 = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";  // six of 2 bytes, 7 pixels a byte
    EXPECT_EQ(ShortenLongWords(p, e6, 56), "\xC3\xA9...\xC3\xA9") << "8 bytes wide: no half character";
    EXPECT_EQ(ShortenLongWords(p, e6, 63), "\xC3\xA9\xC3\xA9...\xC3\xA9");
}

}  // namespace
}  // namespace korvath
