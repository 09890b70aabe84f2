// The command line of the window program and the whole usage text (window
// and headless). The headless runner's own options are parsed by
// ParseHeadlessArgs (shell/Headless.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace korvath {

struct WindowOptions {
    std::string TracePath;          // --trace FILE (or KORVATH_TRACE); empty: none
    std::string IniPath;            // --ini FILE; empty: the usual game.ini (see shell/Paths.h)
    std::string StatePath;          // --state FILE; empty: the usual state file
    bool FullScreen = false;        // --fullscreen: start full screen, as after Alt+Enter
    std::optional<int> WindowScale; // --window-scale N; unset: game.ini windowscale
    bool Kiosk = false;             // --kiosk: full screen, and the window counts as always active
    std::optional<std::string> SasPort;  // --sas PORT: the floor link's port, over game.ini [SAS] port
};

// Largest integer scale of the 640x480 window.
constexpr int kMaxWindowScale = 8;

enum class CommandLineRequest { Run, Help, Version };

// Parses the window program's arguments (no "--headless" among them).
// Returns false with `error` set on a bad argument.
bool ParseWindowArgs(const std::vector<std::string>& args, WindowOptions& options, CommandLineRequest& request,
                     std::string& error);

// The window's scale: --window-scale, else [OPTIONS] windowscale of the
// game.ini at `iniPath` (1..8; anything else gives 1), else 1.
int WindowScaleSetting(const WindowOptions& options, const std::string& iniPath);

// "korvath 1.0.0 (commit abcdef012345)".
std::string VersionLine();

// Every option of the program, window and headless.
std::string ProgramUsage();

}  // namespace korvath
