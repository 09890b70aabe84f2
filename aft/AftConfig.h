// The cashless settings of the [SAS] section of game.ini.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korvath::aft {

struct AftConfig {
    bool enabled = false;            // aft
    uint64_t transferLimitCents = 0; // aft_transfer_limit, default the credit limit
    bool hostCashout = false;        // aft_host_cashout
};

struct AftConfigResult {
    std::optional<AftConfig> config;  // nothing when a value is bad: no transfers
    std::vector<std::string> errors;
};

// Money is written in currency units with at most two decimals ("500",
// "250.50"); switches are on/off, yes/no, true/false or 1/0.
AftConfigResult ReadAftConfig(const std::map<std::string, std::string>& values, uint64_t creditLimitCents);

}  // namespace korvath::aft
