// The headless runner: the same start-up and frame loop as the window,
// without a window or an audio device, as fast as it can go. Drawing runs
// every tick into an off-screen surface, so whatever drawing does to the
// machine happens exactly as on screen.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/CombTableData.h"
#include "platform/Assets.h"

namespace korvath {

struct HeadlessOptions {
    int64_t Ticks = 0;
    std::optional<uint32_t> Seed;  // RandSeed after start-up instead of the clock
    std::string KeysPath;          // key script; empty: no keys
    std::string TracePath;         // JSON Lines trace; empty: none
    std::string IniPath;           // empty: game.ini next to the program
    std::string StatePath;         // keep the machine in this state file; empty: keep none
    std::vector<std::pair<int64_t, std::string>> Shots;  // tick, PNG file
    std::optional<std::string> SasPort;  // --sas PORT: the floor link's port, over game.ini's
    bool Realtime = false;               // --realtime: the ticks at the frame timer's pace

    std::string CombPath = "comb.tab";
    std::string PackagedCombPath;  // the package's copy of comb.tab for a first start; empty: none
    std::string AssetDir;  // empty: the assets next to the program
    // In-process callers (tests) may hand over what would be loaded:
    std::shared_ptr<const Assets> AssetData;
    std::shared_ptr<const CombTableData> CombTable;
    std::ostream* Err = nullptr;  // errors and build progress; null: stderr
    // Fill the audit's identity (the sha256 of comb.tab, of the program and
    // of the assets) at power-up, as the program does; off for in-process
    // callers, whose program is no cabinet's.
    bool Identity = false;
};

// One key-down of the script: delivered after tick Tick - 1, before tick Tick.
struct KeyEvent {
    int64_t Tick;
    uint16_t Key;
    uint8_t Shift;
};

// Reads "TICK KEY SHIFT" lines (decimal; blank lines and lines starting with
// '#' are skipped). On a malformed line returns false with `error` naming
// `name` and the line number. Events come back in tick order, the lines of
// one tick in file order.
bool ParseKeyScript(std::string_view text, const std::string& name, std::vector<KeyEvent>& events,
                    std::string& error);

// Runs start-up and options.Ticks ticks (fewer when Esc closes the form).
// Returns the exit status: 0 done, 1 a failure (message on options.Err), 3
// the machine is locked up at the end (the reason on options.Err).
int RunHeadless(const HeadlessOptions& options);

// Command line of the runner (the arguments after "--headless"). Returns
// false with `error` set on a bad argument; `help` is set by --help.
bool ParseHeadlessArgs(const std::vector<std::string>& args, HeadlessOptions& options, bool& help,
                       std::string& error);

// Usage text of the command line.
const char* HeadlessUsage();

}  // namespace korvath
