// The figures of the audit screens as text.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "audit/AuditText.h"

namespace korvath {
namespace {

TEST(AuditText, MoneyIsUnitsWithOneDecimal) {
    const struct {
        uint64_t Tenths;
        const char* Text;
    } cases[] = {
        {0, "0.0"},
        {5, "0.5"},
        {10, "1.0"},
        {1234, "123.4"},
        {100000, "10000.0"},
        {12345678901, "1234567890.1"},  // past 32 bits
        {std::numeric_limits<uint64_t>::max(), "1844674407370955161.5"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatMoney(c.Tenths), c.Text) << c.Tenths;
    EXPECT_EQ(FormatSignedMoney(-5), "-0.5");
    EXPECT_EQ(FormatSignedMoney(-1234), "-123.4");
    EXPECT_EQ(FormatSignedMoney(70), "7.0");
    EXPECT_EQ(FormatSignedMoney(std::numeric_limits<int64_t>::min()), "-922337203685477580.8");
    EXPECT_EQ(FormatCount(1234567890123ull), "1234567890123");
    EXPECT_EQ(FormatCount(0), "0");
}

TEST(AuditText, UtcTimesAreCivilDates) {
    const struct {
        int64_t Seconds;
        const char* Text;
    } cases[] = {
        {0, "1970-01-01 00:00:00"},
        {1797607947, "2026-12-18 15:32:27"},
        {951782400, "2000-02-29 00:00:00"},   // a leap day of a century leap year
        {4107542399, "2100-02-28 23:59:59"},  // 2100 is no leap year
        {4107542400, "2100-03-01 00:00:00"},
        {-1, "1969-12-31 23:59:59"},
        {253402300799, "9999-12-31 23:59:59"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatUtc(c.Seconds), c.Text) << c.Seconds;
}

TEST(AuditText, DurationsShowDaysAndAClock) {
    EXPECT_EQ(FormatDuration(0), "00:00:00");
    EXPECT_EQ(FormatDuration(59), "00:00:59");
    EXPECT_EQ(FormatDuration(3600 + 2 * 60 + 3), "01:02:03");
    EXPECT_EQ(FormatDuration(86399), "23:59:59");
    EXPECT_EQ(FormatDuration(86400), "1 d 00:00:00");
    EXPECT_EQ(FormatDuration(3 * 86400 + 4 * 3600 + 5 * 60 + 6), "3 d 04:05:06");
    EXPECT_EQ(FormatDuration(-61), "-00:01:01");  // the clock was set back
    EXPECT_EQ(FormatDuration(std::numeric_limits<int64_t>::min()).substr(0, 1), "-");
}

TEST(AuditText, RatiosRoundAndNeverDivideByZero) {
    EXPECT_EQ(FormatPercent(0, 0), "-");
    EXPECT_EQ(FormatPercent(5, 0), "-");
    EXPECT_EQ(FormatPercent(0, 7), "0.0 %");
    EXPECT_EQ(FormatPercent(953, 1000), "95.3 %");
    EXPECT_EQ(FormatPercent(2, 3), "66.7 %");  // rounded, not cut
    EXPECT_EQ(FormatPercent(3, 2), "150.0 %");
    const uint64_t big = std::numeric_limits<uint64_t>::max();
    EXPECT_EQ(FormatPercent(big, big), "100.0 %");  // no overflow in the products
    EXPECT_EQ(FormatPercent(big, 1), "1844674407370955161500.0 %");
    EXPECT_EQ(FormatOneIn(100, 0), "-");
    EXPECT_EQ(FormatOneIn(1000, 8), "1 in 125.0");
    EXPECT_EQ(FormatOneIn(10, 3), "1 in 3.3");
    EXPECT_EQ(FormatAverage(25, 2), "12.5");
    EXPECT_EQ(FormatAverage(25, 0), "-");
    EXPECT_EQ(FormatAverage(1000, 8, true), "12.5");  // 100.0 units over 8
    EXPECT_EQ(FormatAverage(big, big, true), "0.1");
}

TEST(AuditText, PadLeftAlignsAndKeepsLongText) {
    EXPECT_EQ(PadLeft("12.5", 6), "  12.5");
    EXPECT_EQ(PadLeft("123456", 4), "123456");
}

}  // namespace
}  // namespace korvath
