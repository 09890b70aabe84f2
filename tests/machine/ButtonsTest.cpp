// The key latch and the button scan.
#include <gtest/gtest.h>

#include "core/BillAcceptor.h"
#include "core/GameButton.h"
#include "machine/Form.h"

namespace korvath {
namespace {

constexpr unsigned kStart = 1u << 0;
constexpr unsigned kLines1 = 1u << 1;
constexpr unsigned kLines3 = 1u << 2;
constexpr unsigned kLines5 = 1u << 3;
constexpr unsigned kLines7 = 1u << 4;
constexpr unsigned kLines9 = 1u << 5;
constexpr unsigned kBet = 1u << 6;
constexpr unsigned kHelp = 1u << 7;
constexpr unsigned kPayout = 1u << 8;
constexpr unsigned kService = 1u << 9;
constexpr unsigned kBill = 1u << 10;

unsigned Flags(const Machine& m) {
    return (m.BtnStart ? kStart : 0) | (m.BtnLines1 ? kLines1 : 0) | (m.BtnLines3 ? kLines3 : 0) |
           (m.BtnLines5 ? kLines5 : 0) | (m.BtnLines7 ? kLines7 : 0) | (m.BtnLines9 ? kLines9 : 0) |
           (m.BtnBet ? kBet : 0) | (m.BtnHelp ? kHelp : 0) | (m.BtnPayout ? kPayout : 0) |
           (m.BtnService ? kService : 0) | (m.BtnBill ? kBill : 0);
}

struct ScanCase {
    uint16_t key;
    uint8_t shift;
    unsigned want;
};

class ScanTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanTest, KeySetsItsFlagForOneTick) {
    const ScanCase& c = GetParam();
    Machine m;
    m.BtnPayout = m.BtnLines9 = true;  // last tick's flags
    EXPECT_EQ(FormKeyDown(m, c.key, c.shift) == FormAction::Close, c.key == 27);
    ScanButtons(m);
    EXPECT_EQ(Flags(m), c.want);
    EXPECT_EQ(BillValue(m), (c.want & kBill) ? 10 : 0);
    EXPECT_EQ(m.KeyLatch, 0);
    EXPECT_EQ(m.ShiftLatch, c.shift & ~0x02) << "only the Alt bit is cleared";
    ScanButtons(m);
    EXPECT_EQ(Flags(m), 0u) << "nothing is set again without a new key";
}

INSTANTIATE_TEST_SUITE_P(Keys, ScanTest,
                         ::testing::Values(ScanCase{67, 0, kBill}, ScanCase{49, 0, kLines1}, ScanCase{51, 0, kLines3},
                                           ScanCase{53, 0, kLines5}, ScanCase{55, 0, kLines7},
                                           ScanCase{57, 0, kLines9}, ScanCase{48, 0, kBet}, ScanCase{13, 0, kStart},
                                           ScanCase{72, 0, kHelp}, ScanCase{80, 0, kPayout},
                                           // Shift or Ctrl held change nothing.
                                           ScanCase{72, 0x01, kHelp}, ScanCase{80, 0x04, kPayout},
                                           ScanCase{67, 0x05, kBill},
                                           // Alt with a key adds the service key.
                                           ScanCase{72, 0x02, kHelp | kService},
                                           ScanCase{13, 0x02, kStart | kService},
                                           ScanCase{48, 0x03, kBet | kService},
                                           // Alt alone (virtual key 18).
                                           ScanCase{18, 0x02, kService},
                                           // Keypad digits 96..105, unmapped keys, Esc: nothing.
                                           ScanCase{96, 0, 0}, ScanCase{101, 0, 0}, ScanCase{105, 0, 0},
                                           ScanCase{50, 0, 0}, ScanCase{65, 0, 0}, ScanCase{27, 0, 0},
                                           ScanCase{120, 0, 0}, ScanCase{0x1043, 0, 0}));

TEST(LatchTest, OnlyTheLastKeyBeforeATickCounts) {
    Machine m;
    FormKeyDown(m, 67, 0);
    FormKeyDown(m, 57, 0x01);
    ScanButtons(m);
    EXPECT_EQ(Flags(m), kLines9);
}

TEST(LatchTest, FormActions) {
    Machine m;
    EXPECT_EQ(FormKeyDown(m, 27, 0), FormAction::Close);
    EXPECT_EQ(m.KeyLatch, 27) << "Esc is latched too";
    EXPECT_EQ(FormKeyDown(m, 27, 0x02), FormAction::Close);
    EXPECT_EQ(FormKeyDown(m, 13, 0x02), FormAction::SwitchScreenMode);
    EXPECT_EQ(m.KeyLatch, 13);
    EXPECT_EQ(m.ShiftLatch, 0x02);
    EXPECT_EQ(FormKeyDown(m, 13, 0x06), FormAction::SwitchScreenMode);
    EXPECT_EQ(FormKeyDown(m, 13, 0x01), FormAction::None);
    EXPECT_EQ(FormKeyDown(m, 72, 0x02), FormAction::None);
}

TEST(LatchTest, ClearButtonsClearsAllEleven) {
    Machine m;
    m.BtnStart = m.BtnLines1 = m.BtnLines3 = m.BtnLines5 = m.BtnLines7 = m.BtnLines9 = true;
    m.BtnBet = m.BtnHelp = m.BtnPayout = m.BtnService = m.BtnBill = true;
    ClearButtons(m);
    EXPECT_EQ(Flags(m), 0u);
    m.BtnBill = true;
    InitButtons(m);
    EXPECT_EQ(Flags(m), 0u);
}

}  // namespace
}  // namespace korvath
