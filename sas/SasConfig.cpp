#include "sas/SasConfig.h"

#include <charconv>

namespace korvath::sas {

namespace {

std::optional<uint64_t> ReadUnsigned(const std::string& text) {
    uint64_t v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || p != end) return std::nullopt;
    return v;
}

}  // namespace

const char* FramingName(FramingChoice framing) {
    switch (framing) {
        case FramingChoice::Auto: return "auto";
        case FramingChoice::Uart: return "uart";
        case FramingChoice::Bytes: return "bytes";
    }
    return "auto";
}

SasConfigResult ReadSasConfig(const std::map<std::string, std::string>& values,
                              const std::optional<std::string>& portOverride, const std::string& defaultSerial) {
    SasConfigResult result;
    SasConfig c;
    c.serial = defaultSerial.substr(0, 40);
    auto get = [&](const char* key) -> const std::string* {
        auto it = values.find(key);
        return it == values.end() ? nullptr : &it->second;
    };
    if (const std::string* v = get("port")) c.port = *v;
    if (portOverride) c.port = *portOverride;
    if (!c.port.empty() && c.port[0] != '/')
        result.errors.push_back("[SAS] port \"" + c.port + "\" is not a device path such as /dev/ttyS0");
    if (const std::string* v = get("address")) {
        std::optional<uint64_t> n = ReadUnsigned(*v);
        if (!n || *n < 1 || *n > 127)
            result.errors.push_back("[SAS] address \"" + *v + "\" is not a number from 1 to 127");
        else
            c.address = static_cast<uint8_t>(*n);
    }
    if (const std::string* v = get("asset")) {
        std::optional<uint64_t> n = ReadUnsigned(*v);
        if (!n || *n > 0xFFFFFFFFull)
            result.errors.push_back("[SAS] asset \"" + *v + "\" is not a number from 0 to 4294967295");
        else
            c.asset = static_cast<uint32_t>(*n);
    }
    if (const std::string* v = get("serial")) {
        bool ascii = !v->empty() && v->size() <= 40;
        for (char ch : *v) ascii = ascii && ch >= 0x20 && ch < 0x7F;
        if (!ascii)
            result.errors.push_back("[SAS] serial \"" + *v + "\" is not 1 to 40 printable ASCII characters");
        else
            c.serial = *v;
    }
    if (const std::string* v = get("framing")) {
        if (*v == "auto")
            c.framing = FramingChoice::Auto;
        else if (*v == "uart")
            c.framing = FramingChoice::Uart;
        else if (*v == "bytes")
            c.framing = FramingChoice::Bytes;
        else
            result.errors.push_back("[SAS] framing \"" + *v + "\" is not auto, uart or bytes");
    }
    if (result.errors.empty()) result.config = c;
    return result;
}

}  // namespace korvath::sas
