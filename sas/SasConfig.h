// The [SAS] settings of game.ini, read from their key and value texts.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korvath::sas {

enum class FramingChoice : uint8_t { Auto, Uart, Bytes };

struct SasConfig {
    std::string port;  // empty: no link
    uint8_t address = 1;
    uint32_t asset = 0;
    std::string serial;
    FramingChoice framing = FramingChoice::Auto;
    bool Enabled() const { return !port.empty(); }
};

struct SasConfigResult {
    std::optional<SasConfig> config;  // nothing when a value is bad: the link stays off
    std::vector<std::string> errors;  // one text per bad value
};

// values: the keys and values of the section as written (keys of other
// layers, such as the aft_ ones, are left alone). portOverride: the
// command line's --sas, which wins over `port`. defaultSerial: the
// machine identity's short form.
SasConfigResult ReadSasConfig(const std::map<std::string, std::string>& values,
                              const std::optional<std::string>& portOverride, const std::string& defaultSerial);

const char* FramingName(FramingChoice framing);

}  // namespace korvath::sas
