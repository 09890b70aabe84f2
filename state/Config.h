// game.ini: a Windows INI file read once at start-up, never written.
//
// Section and key names compare without regard to case. Values are trimmed
// of surrounding blanks (and one pair of quotes); an integer is decimal or,
// with a "0x" or "$" prefix, hexadecimal; a Boolean is an integer, 0 False and
// anything else True. A missing file, section or key, or a value that is not a
// number, gives the caller's default.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvath {

class IniFile {
public:
    // Reads the file; a missing or unreadable file, a folder and a file that
    // is not text are an empty one (IniProblem says which).
    explicit IniFile(const std::string& path);
    // From text already in memory.
    static IniFile FromText(std::string_view text);

    std::string ReadString(std::string_view section, std::string_view key, const std::string& def) const;
    int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;
    // Every key of the first section of that name (lower case) with its
    // value; the first copy of a key wins, as for the readers above.
    std::map<std::string, std::string> ReadSection(std::string_view section) const;

private:
    IniFile() = default;
    void Parse(std::string_view text);
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;

    struct Entry {
        std::string Key;  // lower case
        std::string Value;
    };
    struct Section {
        std::string Name;  // lower case
        std::vector<Entry> Entries;
    };
    std::vector<Section> sections_;
};

// An INI integer: decimal with an optional sign, or hexadecimal after "0x",
// "0X" or "$" (up to 32 bits, taken as a signed 32-bit value). Nothing else,
// and no decimal outside the 32-bit range, is a number.
std::optional<int32_t> ParseIniInteger(std::string_view text);

// The directory of the running program, with a trailing '/'; empty when it
// cannot be found.
std::string ProgramDir();

// game.ini next to the program.
std::string DefaultIniPath();

// What keeps `path` from being read as an INI file, as one line for the
// operator ending in "the default settings are used"; empty when it can be
// read, or when it is missing and `mustExist` is false. A folder, a file
// that cannot be read and a file that is not text (NUL bytes or other
// control characters) are problems; IniFile reads all of them as empty.
std::string IniProblem(const std::string& path, bool mustExist);

}  // namespace korvath
