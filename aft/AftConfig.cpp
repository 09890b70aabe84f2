#include "aft/AftConfig.h"

namespace korvath::aft {

namespace {

std::optional<bool> ReadSwitch(const std::string& v) {
    if (v == "on" || v == "yes" || v == "true" || v == "1") return true;
    if (v == "off" || v == "no" || v == "false" || v == "0") return false;
    return std::nullopt;
}

std::optional<uint64_t> ReadMoney(const std::string& v) {
    uint64_t units = 0, cents = 0;
    size_t i = 0, digits = 0;
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i, ++digits) {
        if (digits >= 12) return std::nullopt;
        units = units * 10 + static_cast<uint64_t>(v[i] - '0');
    }
    if (digits == 0) return std::nullopt;
    if (i < v.size()) {
        if (v[i] != '.' || v.size() - i - 1 < 1 || v.size() - i - 1 > 2) return std::nullopt;
        size_t decimals = 0;
        for (++i; i < v.size(); ++i, ++decimals) {
            if (v[i] < '0' || v[i] > '9') return std::nullopt;
            cents = cents * 10 + static_cast<uint64_t>(v[i] - '0');
        }
        if (decimals == 1) cents *= 10;
    }
    return units * 100 + cents;
}

}  // namespace

AftConfigResult ReadAftConfig(const std::map<std::string, std::string>& values, uint64_t creditLimitCents) {
    AftConfigResult result;
    AftConfig c;
    c.transferLimitCents = creditLimitCents;
    auto get = [&](const char* key) -> const std::string* {
        auto it = values.find(key);
        return it == values.end() ? nullptr : &it->second;
    };
    for (auto [key, target] : {std::pair{"aft", &c.enabled}, std::pair{"aft_host_cashout", &c.hostCashout}}) {
        if (const std::string* v = get(key)) {
            std::optional<bool> b = ReadSwitch(*v);
            if (!b)
                result.errors.push_back(std::string("[SAS] ") + key + " \"" + *v + "\" is not on or off");
            else
                *target = *b;
        }
    }
    if (const std::string* v = get("aft_transfer_limit")) {
        std::optional<uint64_t> m = ReadMoney(*v);
        if (!m || *m == 0)
            result.errors.push_back("[SAS] aft_transfer_limit \"" + *v + "\" is not an amount of money above 0");
        else
            c.transferLimitCents = *m;
    }
    if (result.errors.empty()) result.config = c;
    return result;
}

}  // namespace korvath::aft
