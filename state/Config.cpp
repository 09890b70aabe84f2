// game.ini reading with the semantics of the Windows profile functions.
#include "state/Config.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <cctype>
#include <climits>

#include "core/RegularFile.h"

namespace korvath {

namespace {

// Text: no NUL and no control character other than tab, line feed, form
// feed, carriage return and the old end-of-file mark (26).
bool IsText(std::string_view text) {
    for (unsigned char c : text)
        if (c < 32 && c != '\t' && c != '\n' && c != '\f' && c != '\r' && c != 26) return false;
    return true;
}

// The file's text; nothing when it is not a readable text file. game.ini
// is a few lines: a file far larger is not one (and /dev/zero never ends).
constexpr size_t kIniSizeCap = 1 << 20;

std::optional<std::string> ReadText(const std::string& path, std::string& problem) {
    std::string text;
    FileFault fault;
    if (!ReadRegularFile(path, kIniSizeCap, text, fault)) {
        problem = fault.Text;
        if (!problem.empty()) problem[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(problem[0])));
        return std::nullopt;
    }
    if (!IsText(text)) {
        problem = "it is not a text file";
        return std::nullopt;
    }
    return text;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<int32_t> ParseIniInteger(std::string_view text) {
    std::string_view s = Trim(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    bool hex = false;
    if (!s.empty() && s.front() == '$') {
        hex = true;
        s.remove_prefix(1);
    } else if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        hex = true;
        s.remove_prefix(2);
    }
    if (s.empty()) return std::nullopt;
    uint64_t value = 0;
    for (char c : s) {
        const int digit = hex ? HexDigit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (digit < 0) return std::nullopt;
        value = value * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
        if (value > (hex ? uint64_t{UINT32_MAX} : uint64_t{INT32_MAX} + 1)) return std::nullopt;
    }
    if (hex) {
        // Hexadecimal fills the 32 bits: $FFFFFFFF is -1.
        const uint32_t bits = static_cast<uint32_t>(value);
        return static_cast<int32_t>(negative ? 0u - bits : bits);
    }
    if (!negative && value > uint64_t{INT32_MAX}) return std::nullopt;
    return static_cast<int32_t>(negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value));
}

IniFile::IniFile(const std::string& path) {
    std::string problem;
    if (std::optional<std::string> text = ReadText(path, problem)) Parse(*text);
}

std::string IniProblem(const std::string& path, bool mustExist) {
    std::string problem;
    if (ReadText(path, problem)) return {};
    if (!mustExist && access(path.c_str(), F_OK) != 0 && errno == ENOENT) return {};
    return "cannot read " + path + " (" + problem + "); the default settings are used";
}

IniFile IniFile::FromText(std::string_view text) {
    IniFile ini;
    ini.Parse(text);
    return ini;
}

void IniFile::Parse(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // UTF-8 byte order mark
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            const size_t close = line.find(']');
            if (close == std::string_view::npos) continue;
            sections_.push_back({Lower(Trim(line.substr(1, close - 1))), {}});
            continue;
        }
        const size_t eq = line.find('=');
        if (sections_.empty() || eq == std::string_view::npos) continue;
        std::string_view value = Trim(line.substr(eq + 1));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        sections_.back().Entries.push_back({Lower(Trim(line.substr(0, eq))), std::string(value)});
    }
}

std::map<std::string, std::string> IniFile::ReadSection(std::string_view section) const {
    std::map<std::string, std::string> values;
    const std::string s = Lower(section);
    for (const Section& sec : sections_) {
        if (sec.Name != s) continue;
        for (const Entry& e : sec.Entries) values.emplace(e.Key, e.Value);
        break;
    }
    return values;
}

std::optional<std::string> IniFile::Find(std::string_view section, std::string_view key) const {
    // The first section of that name holds the key; later sections of the
    // same name and later copies of the key are not seen.
    const std::string s = Lower(section);
    const std::string k = Lower(key);
    for (const Section& sec : sections_) {
        if (sec.Name != s) continue;
        for (const Entry& e : sec.Entries)
            if (e.Key == k) return e.Value;
        return std::nullopt;
    }
    return std::nullopt;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, const std::string& def) const {
    return Find(section, key).value_or(def);
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t def) const {
    const std::optional<std::string> value = Find(section, key);
    if (!value) return def;
    return ParseIniInteger(*value).value_or(def);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

std::string ProgramDir() {
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    std::string path(buffer, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string DefaultIniPath() { return ProgramDir() + "game.ini"; }

}  // namespace korvath
