// The window program's command line and the usage text.
#include "shell/CommandLine.h"

#include <charconv>

#include "shell/Headless.h"
#include "shell/Version.h"
#include "state/Config.h"

namespace korvath {

bool ParseWindowArgs(const std::vector<std::string>& args, WindowOptions& options, CommandLineRequest& request,
                     std::string& error) {
    request = CommandLineRequest::Run;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            request = CommandLineRequest::Help;
            return true;
        }
        if (a == "--version") {
            request = CommandLineRequest::Version;
            return true;
        }
        if (a == "--fullscreen") {
            options.FullScreen = true;
            continue;
        }
        if (a == "--kiosk") {
            options.Kiosk = true;
            continue;
        }
        const bool takesValue = a == "--trace" || a == "--ini" || a == "--state" || a == "--window-scale" || a == "--sas";
        if (!takesValue) {
            error = "unknown argument \"" + a + "\"";
            return false;
        }
        if (i + 1 >= args.size()) {
            error = a + " needs a value";
            return false;
        }
        const std::string& v = args[++i];
        if (a == "--trace") {
            options.TracePath = v;
        } else if (a == "--ini") {
            options.IniPath = v;
        } else if (a == "--state") {
            options.StatePath = v;
        } else if (a == "--sas") {
            options.SasPort = v;
        } else {  // --window-scale
            int scale = 0;
            const auto r = std::from_chars(v.data(), v.data() + v.size(), scale, 10);
            if (v.empty() || r.ec != std::errc() || r.ptr != v.data() + v.size() || scale < 1 ||
                scale > kMaxWindowScale) {
                error = "--window-scale wants a whole number from 1 to " + std::to_string(kMaxWindowScale) +
                        ", not \"" + v + "\"";
                return false;
            }
            options.WindowScale = scale;
        }
    }
    return true;
}

int WindowScaleSetting(const WindowOptions& options, const std::string& iniPath) {
    if (options.WindowScale) return *options.WindowScale;
    const int32_t scale = IniFile(iniPath.empty() ? DefaultIniPath() : iniPath).ReadInteger("OPTIONS", "windowscale", 1);
    return scale >= 1 && scale <= kMaxWindowScale ? scale : 1;
}

std::string VersionLine() {
    return std::string("korvath ") + ProgramVersion() + " (commit " + BuildCommit() + ")";
}

std::string ProgramUsage() {
    return std::string(
               "usage: korvath [--fullscreen] [--window-scale N] [--kiosk] [--ini FILE] [--state FILE] [--sas PORT]\n"
               "               [--trace FILE]   the cabinet in a window\n"
               "       korvath --version | --help\n"
               "\n"
               "  --fullscreen      start in full screen (4:3 with black bars), as after Alt+Enter\n"
               "  --window-scale N  draw the 640x480 picture N times as large (1..8, whole pixels);\n"
               "                    default: game.ini [OPTIONS] windowscale, else 1\n"
               "  --kiosk           full screen, and the game runs whether or not the window has the\n"
               "                    keyboard focus (for a kiosk compositor without a keyboard)\n"
               "  --ini FILE        read FILE instead of the usual game.ini\n"
               "  --state FILE      keep the machine in FILE instead of the usual korvath.state\n"
               "  --sas PORT        the floor link (SAS) on the serial device PORT, over game.ini [SAS] port\n"
               "  --trace FILE      write the machine after start-up and after every tick, JSON Lines\n"
               "                    (KORVATH_TRACE=FILE does the same)\n"
               "  --version         the version and the commit of the build\n"
               "\n") +
           HeadlessUsage();
}

}  // namespace korvath
