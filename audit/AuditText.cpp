#include "audit/AuditText.h"

#include <cstdio>

#include "audit/Audit.h"

namespace korvath {
namespace {

// n / d rounded half up to one decimal, as "123.4"; d > 0. Wide enough for
// any pair of 64-bit meters.
std::string Tenths(unsigned __int128 n, unsigned __int128 d) {
    const unsigned __int128 t = (n * 10 + d / 2) / d;  // n and d stay below 2^72: no overflow
    const unsigned __int128 whole = t / 10;
    std::string digits;
    unsigned __int128 w = whole;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(w % 10)));
        w /= 10;
    } while (w);
    return digits + "." + static_cast<char>('0' + static_cast<int>(t % 10));
}

std::string TwoDigits(int64_t v) {
    char b[4];
    std::snprintf(b, sizeof b, "%02d", static_cast<int>(v));
    return b;
}

}  // namespace

std::string FormatMoney(uint64_t tenths) {
    return std::to_string(tenths / 10) + "." + static_cast<char>('0' + tenths % 10);
}

std::string FormatSignedMoney(int64_t tenths) {
    if (tenths >= 0) return FormatMoney(static_cast<uint64_t>(tenths));
    return "-" + FormatMoney(0 - static_cast<uint64_t>(tenths));  // also the most negative
}

std::string FormatCount(uint64_t n) { return std::to_string(n); }

std::string FormatUtc(int64_t seconds) {
    // Days since 1970-01-01 to the civil date (the proleptic Gregorian
    // calendar, eras of 400 years).
    int64_t days = seconds / 86400, rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    const int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const int64_t year = yoe + era * 400 + (month <= 2);
    char b[64];
    std::snprintf(b, sizeof b, "%04lld-%02d-%02d %02d:%02d:%02d", static_cast<long long>(year),
                  static_cast<int>(month), static_cast<int>(day), static_cast<int>(rest / 3600),
                  static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60));
    return b;
}

std::string FormatDuration(int64_t seconds) {
    if (seconds < 0) return "-" + FormatDuration(seconds == INT64_MIN ? INT64_MAX : -seconds);
    const int64_t days = seconds / 86400, rest = seconds % 86400;
    const std::string clock = TwoDigits(rest / 3600) + ":" + TwoDigits(rest / 60 % 60) + ":" + TwoDigits(rest % 60);
    return days ? std::to_string(days) + " d " + clock : clock;
}

std::string FormatPercent(uint64_t part, uint64_t whole) {
    if (whole == 0) return "-";
    return Tenths(static_cast<unsigned __int128>(part) * 100, whole) + " %";
}

std::string FormatOneIn(uint64_t games, uint64_t events) {
    if (events == 0) return "-";
    return "1 in " + Tenths(games, events);
}

std::string FormatAverage(uint64_t sum, uint64_t count, bool money) {
    if (count == 0) return "-";
    return money ? Tenths(sum, static_cast<unsigned __int128>(count) * 10) : Tenths(sum, count);
}

std::string PadLeft(const std::string& text, size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string FloorLinkWhere(const FloorLinkState& f) {
    if (f.Port.empty()) return "off";
    static const char* const kFraming[] = {"the port is not open", "bytes framing", "uart framing"};
    return "SAS address " + std::to_string(f.Address) + " on " + f.Port + ", " + kFraming[f.Framing > 2 ? 0 : f.Framing];
}

std::string FloorLinkHow(const FloorLinkState& f) {
    if (f.Port.empty()) return {};
    return std::string(f.Up ? "up" : "down") + "; last poll " + (f.LastPoll > 0 ? FormatUtc(f.LastPoll) : "never") +
           "; " + FormatCount(f.HostCommands) + " host command" + (f.HostCommands == 1 ? "" : "s");
}

std::string FloorTransfersText(const FloorLinkState& f) {
    if (f.Aft.empty()) return "off";
    const std::string registration = f.AftRegistration == 0x01   ? "registered, POS ID " + std::to_string(f.AftPosId)
                                     : f.AftRegistration == 0x00 ? "registration begun"
                                                                 : "not registered";
    return registration + "; in " + FormatMoney(f.AftInMoney) + " (" + FormatCount(f.AftInCount) + "), out " +
           FormatMoney(f.AftOutMoney) + " (" + FormatCount(f.AftOutCount) + ")";
}

}  // namespace korvath
