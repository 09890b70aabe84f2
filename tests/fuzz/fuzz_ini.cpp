// game.ini as start-up reads it: the parser, the keys the machine asks for,
// and the integer syntax on the raw input.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "state/Config.h"

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

// The integer syntax: whatever ParseIniInteger accepts reads back the same
// through a one-key file (the value is trimmed there, so only inputs without
// the characters the file syntax gives a meaning to are compared).
void CheckInteger(std::string_view text) {
    const std::optional<int32_t> value = korvath::ParseIniInteger(text);
    // A number reads back from its decimal text.
    if (value) Require(korvath::ParseIniInteger(std::to_string(*value)) == value);
    if (text.find_first_of("\r\n;\"'[]=") != std::string_view::npos) return;
    const std::string file = "[main]\nvalue=" + std::string(text) + "\n";
    const korvath::IniFile ini = korvath::IniFile::FromText(file);
    if (value) {
        Require(ini.ReadInteger("MAIN", "value", 0) == *value);
        Require(ini.ReadInteger("MAIN", "value", 1) == *value);
        Require(ini.ReadBool("MAIN", "value", *value == 0) == (*value != 0));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const korvath::IniFile ini = korvath::IniFile::FromText(text);

    // What start-up reads (shell/Form.cpp, shell/StateKeeper.cpp).
    const int32_t testMode = ini.ReadInteger("MAIN", "testmode", 0);
    const bool fullScreen = ini.ReadBool("MAIN", "fullscreen", true);
    const bool quickReels = ini.ReadBool("OPTIONS", "quickreelsstart", true);
    const std::string files = ini.ReadString("PATH", "files", "");
    const std::string state = ini.ReadString("OPTIONS", "statefile", "korvath.state");

    // A key found once is found with any default; one not found gives the
    // default back.
    Require(ini.ReadInteger("main", "TESTMODE", 1) == testMode || (testMode == 0 && ini.ReadInteger("main", "TESTMODE", 1) == 1));
    Require(ini.ReadBool("Main", "FullScreen", false) == fullScreen || fullScreen);
    Require(ini.ReadBool("options", "QuickReelsStart", true) == quickReels);
    Require(ini.ReadString("path", "FILES", "") == files);
    Require(ini.ReadString("Options", "StateFile", "korvath.state") == state);

    CheckInteger(text);
    return 0;
}
