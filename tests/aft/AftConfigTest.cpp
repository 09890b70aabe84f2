// The cashless settings.
#include <gtest/gtest.h>

#include "aft/AftConfig.h"

namespace korvath::aft {
namespace {

TEST(AftConfig, DefaultsAndValues) {
    AftConfigResult d = ReadAftConfig({{"port", "/dev/ttyS0"}}, 500000);
    ASSERT_TRUE(d.config);
    EXPECT_FALSE(d.config->enabled);
    EXPECT_FALSE(d.config->hostCashout);
    EXPECT_EQ(d.config->transferLimitCents, 500000u);  // the credit limit
    struct Case {
        const char* limit;
        uint64_t cents;
    } cases[] = {{"500", 50000}, {"250.50", 25050}, {"0.5", 50}, {"1.05", 105}};
    for (const Case& c : cases) {
        AftConfigResult r = ReadAftConfig({{"aft", "on"}, {"aft_host_cashout", "yes"}, {"aft_transfer_limit", c.limit}}, 1);
        ASSERT_TRUE(r.config) << c.limit;
        EXPECT_TRUE(r.config->enabled);
        EXPECT_TRUE(r.config->hostCashout);
        EXPECT_EQ(r.config->transferLimitCents, c.cents) << c.limit;
    }
}

TEST(AftConfig, BadValuesAreReported) {
    for (auto [key, value] : {std::pair{"aft", "maybe"}, std::pair{"aft_host_cashout", ""},
                              std::pair{"aft_transfer_limit", "0"}, std::pair{"aft_transfer_limit", "1.234"},
                              std::pair{"aft_transfer_limit", "-5"}, std::pair{"aft_transfer_limit", "1e3"},
                              std::pair{"aft_transfer_limit", "12."}, std::pair{"aft_transfer_limit", "9999999999999"}}) {
        AftConfigResult r = ReadAftConfig({{key, value}}, 1000);
        EXPECT_FALSE(r.config) << key << "=" << value;
        ASSERT_EQ(r.errors.size(), 1u) << key << "=" << value;
        EXPECT_NE(r.errors[0].find(key), std::string::npos);
    }
}

}  // namespace
}  // namespace korvath::aft
