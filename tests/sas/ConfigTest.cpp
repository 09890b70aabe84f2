// The [SAS] settings.
#include <gtest/gtest.h>

#include "sas/SasConfig.h"

namespace korvath::sas {
namespace {

TEST(SasConfig, DefaultsAreNoLink) {
    SasConfigResult r = ReadSasConfig({}, std::nullopt, "KV1-ABCDEF");
    ASSERT_TRUE(r.config);
    EXPECT_FALSE(r.config->Enabled());
    EXPECT_EQ(r.config->address, 1);
    EXPECT_EQ(r.config->asset, 0u);
    EXPECT_EQ(r.config->serial, "KV1-ABCDEF");
    EXPECT_EQ(r.config->framing, FramingChoice::Auto);
}

TEST(SasConfig, ReadsEveryValueAndTheCommandLineWins) {
    SasConfigResult r = ReadSasConfig({{"port", "/dev/ttyS0"},
                                       {"address", "127"},
                                       {"asset", "4294967295"},
                                       {"serial", "FLOOR-12"},
                                       {"framing", "bytes"},
                                       {"aft", "on"}},
                                      std::string("/dev/ttyUSB1"), "x");
    ASSERT_TRUE(r.config) << (r.errors.empty() ? "" : r.errors[0]);
    EXPECT_EQ(r.config->port, "/dev/ttyUSB1");
    EXPECT_EQ(r.config->address, 127);
    EXPECT_EQ(r.config->asset, 4294967295u);
    EXPECT_EQ(r.config->serial, "FLOOR-12");
    EXPECT_EQ(r.config->framing, FramingChoice::Bytes);
}

TEST(SasConfig, ABadValueIsReportedAndLeavesTheLinkOff) {
    struct Case {
        const char* key;
        const char* value;
    } cases[] = {
        {"address", "0"},       {"address", "128"},      {"address", "1x"},   {"address", ""},
        {"address", "-1"},      {"asset", "4294967296"}, {"asset", "0x10"},   {"serial", ""},
        {"serial", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},       {"serial", "caf\xc3\xa9"},
        {"framing", "9bit"},    {"port", "ttyS0"},
    };
    for (const Case& c : cases) {
        std::map<std::string, std::string> values = {{"port", "/dev/ttyS0"}};
        values[c.key] = c.value;
        SasConfigResult r = ReadSasConfig(values, std::nullopt, "x");
        EXPECT_FALSE(r.config) << c.key << "=" << c.value;
        ASSERT_EQ(r.errors.size(), 1u) << c.key << "=" << c.value;
        EXPECT_NE(r.errors[0].find(c.key), std::string::npos) << r.errors[0];
    }
}

}  // namespace
}  // namespace korvath::sas
