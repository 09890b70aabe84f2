// The window's key queue in front of the form's latch: bills are never lost
// under other keys nor repeated by the keyboard nor overtaken by later keys;
// other keys behave as if the queue were not there while none waits.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/BillAcceptor.h"
#include "core/GameButton.h"
#include "core/Ids.h"
#include "machine/Form.h"
#include "platform/KeyQueue.h"
#include "platform/sdl/RawKeyRepeat.h"

namespace korvath {
namespace {

// Plays `script` through the queue into the real latch and returns what each
// tick's button scan saw. Script words: a key name (C, F9, Enter, 1, 5, Esc),
// with a trailing '*' for an auto-repeated key-down and a leading "Alt+" for
// the Alt bit; "|" is a tick. The result has one word per tick: the latched
// key's name, "-" for none, with "+bill" when the acceptor counted a bill.
std::string Play(const std::string& script, std::vector<uint16_t>* atOnce = nullptr) {
    const std::vector<std::pair<std::string, uint16_t>> names = {
        {"C", vkC}, {"F9", vkF9}, {"Enter", vkEnter}, {"1", vk1}, {"5", vk5}, {"Esc", vkEsc}, {"H", vkH},
        {"F2", vkF2}};
    auto name = [&](uint16_t key) {
        for (const auto& [n, k] : names)
            if (k == key) return n;
        return std::string("?");
    };
    Machine m;
    KeyQueue queue;
    const KeyQueue::Deliver deliver = [&](uint16_t key, uint8_t shift) {
        FormKeyDown(m, key, shift);
        if (atOnce) atOnce->push_back(key);
    };
    std::istringstream in(script);
    std::string word, out;
    while (in >> word) {
        if (word == "|") {
            if (atOnce) atOnce->push_back(0);  // the tick
            queue.BeforeTick(deliver);
            const uint16_t latched = m.KeyLatch;
            ScanButtons(m);
            if (!out.empty()) out += ' ';
            out += latched ? name(latched) : "-";
            if (BillValue(m) > 0) out += "+bill";
            if (m.BtnService) out += "+alt";
            continue;
        }
        uint8_t shift = 0;
        if (word.rfind("Alt+", 0) == 0) {
            shift = kShiftAlt;
            word = word.substr(4);
        }
        const bool repeat = word.back() == '*';
        if (repeat) word.pop_back();
        uint16_t key = 0;
        for (const auto& [n, k] : names)
            if (n == word) key = k;
        EXPECT_NE(key, 0) << "unknown key in the script: " << word;
        queue.KeyDown(key, shift, repeat, deliver);
    }
    EXPECT_EQ(queue.Waiting(), 0u) << "bills still waiting at the end of: " << script;
    return out;
}

struct QueueCase {
    const char* what;
    const char* script;
    const char* ticks;
};

// The case in words in the test's listing, instead of its bytes (its
// pointers change from build to build).
void PrintTo(const QueueCase& c, std::ostream* os) { *os << c.what; }

class KeyQueueTest : public ::testing::TestWithParam<QueueCase> {};

TEST_P(KeyQueueTest, LatchSeesOneKeyPerTickAndEveryBill) {
    EXPECT_EQ(Play(GetParam().script), GetParam().ticks) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, KeyQueueTest,
    ::testing::Values(
        QueueCase{"ten bills within one tick", "C C C C C C C C C C | | | | | | | | | | | |",
                  "C+bill C+bill C+bill C+bill C+bill C+bill C+bill C+bill C+bill C+bill - -"},
        QueueCase{"a held bill key repeats: one bill", "C C* C* C* | C* C* | C* |", "C+bill - -"},
        QueueCase{"two presses, one repeat each", "C C* | C C* | |", "C+bill C+bill -"},
        QueueCase{"other keys repeat as before", "Enter | Enter* | Enter* Enter* |", "Enter Enter Enter"},
        QueueCase{"the last other key before a tick wins", "1 5 Enter | H 1 |", "Enter 1"},
        QueueCase{"a bill before a later key goes first", "C Enter | |", "C+bill Enter"},
        QueueCase{"a bill over an earlier key is kept", "Enter C | |", "Enter C+bill"},
        QueueCase{"keys behind a bill wait in order", "C 1 C | 5 | | |", "C+bill 1 C+bill 5"},
        QueueCase{"bills before the audit key go before it", "C C C F2 | | | |", "C+bill C+bill C+bill F2"},
        QueueCase{"bill, audit key, in turn", "C F2 C F2 | | | |", "C+bill F2 C+bill F2"},
        QueueCase{"Esc waits behind the bills", "C C Esc | | |", "C+bill C+bill Esc"},
        QueueCase{"F9 waits as a bill; the game credits it only in test mode", "F9 C F9* | | |", "F9 C+bill -"},
        QueueCase{"a bill keeps its Alt bit", "Alt+C 1 | |", "C+bill+alt 1"},
        QueueCase{"no key, no bill", "| |", "- -"}),
    [](const ::testing::TestParamInfo<QueueCase>& info) { return "Case" + std::to_string(info.index); });

TEST(KeyQueue, OtherKeysReachTheFormAtOnceAndBillsOnlyBeforeATick) {
    // With no key waiting, Esc acts on the key-down; behind a bill it waits
    // its turn.
    std::vector<uint16_t> seen;
    EXPECT_EQ(Play("Esc C | C Esc | | |", &seen), "Esc C+bill C+bill Esc");
    const std::vector<uint16_t> want = {vkEsc, 0, 0, vkC, 0, vkC, 0, vkEsc};  // 0: a tick
    EXPECT_EQ(seen, want);
}

TEST(KeyQueue, WithoutTicksTheWaitingKeysGoAtOnceInOrder) {
    // A start-up that failed keeps the window open without ticks: the keys
    // reach the handler (which refuses the bills), Esc among them.
    KeyQueue queue;
    std::vector<uint16_t> seen;
    const KeyQueue::Deliver deliver = [&](uint16_t key, uint8_t) { seen.push_back(key); };
    for (const uint16_t key : {vkC, vkF2, vkC, vkEsc}) queue.KeyDown(key, 0, false, deliver);
    EXPECT_EQ(queue.Waiting(), 4u);
    EXPECT_EQ(queue.BillsWaiting(), 2u);
    queue.Flush(deliver);
    EXPECT_EQ(seen, (std::vector<uint16_t>{vkC, vkF2, vkC, vkEsc}));
    EXPECT_EQ(queue.Waiting(), 0u);
}

TEST(RawKeyRepeat, HeldKeyRepeatsFastPressesDoNot) {
    // X keycodes: 54 is C, 36 Enter. Under detectable auto-repeat a held key
    // sends presses only; a fast press always has its release before it.
    RawKeyRepeat raw;
    EXPECT_EQ(raw.TakeRepeat(), std::nullopt) << "no raw press: SDL's own flag holds";
    std::string seen;
    auto press = [&](unsigned code) {
        raw.Press(code);
        seen += *raw.TakeRepeat() ? 'r' : 'p';
    };
    press(54);
    press(54);
    press(54);  // held
    raw.Release(54);
    press(54);  // pressed again at once
    raw.Release(54);
    press(54);
    press(36);  // another key held meanwhile does not count as C's release
    press(54);
    raw.Release(36);
    press(54);
    EXPECT_EQ(seen, "prrppprr");
    EXPECT_EQ(raw.TakeRepeat(), std::nullopt) << "taken once";
    raw.Forget();  // C released while the window had no focus
    press(54);
    EXPECT_EQ(seen.back(), 'p');
}

}  // namespace
}  // namespace korvath
