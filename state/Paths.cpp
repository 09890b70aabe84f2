// The places of the program's files, from the build folder and installed.
#include "state/Paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "state/Config.h"

namespace korvath {

namespace {

std::optional<std::string> Env(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return std::nullopt;
    return std::string(v);
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An XDG base folder counts only when absolute.
std::optional<std::string> Absolute(const std::optional<std::string>& v) {
    if (v && v->front() == '/') return v;
    return std::nullopt;
}

std::string WithoutTrailingSlash(std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

}  // namespace

bool IsInstalledLayout(const std::string& programDir) {
    const std::string dir = WithoutTrailingSlash(programDir);
    const size_t slash = dir.rfind('/');
    if (slash == std::string::npos || dir.substr(slash + 1) != "bin") return false;
    // share/korvath and not its assets: an installed game whose assets are
    // gone is still installed, and must say so about the right folder.
    return IsDirectory(dir.substr(0, slash) + "/share/korvath");
}

PathEnvironment CurrentPathEnvironment() {
    PathEnvironment env;
    env.ProgramDir = ProgramDir();
    env.Installed = !env.ProgramDir.empty() && IsInstalledLayout(env.ProgramDir);
    env.Assets = Env("KORVATH_ASSETS");
    env.StateDirectory = Env("STATE_DIRECTORY");
    env.XdgStateHome = Env("XDG_STATE_HOME");
    env.XdgConfigHome = Env("XDG_CONFIG_HOME");
    env.Home = Env("HOME");
    if (!env.Home) {
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) env.Home = pw->pw_dir;
    }
    return env;
}

Places ResolvePlaces(const PathEnvironment& env, const std::string& iniOverride,
                     const std::function<bool(const std::string&)>& exists) {
    Places p;
    p.Installed = env.Installed;
    if (!env.Installed) {
        p.AssetDir = env.Assets ? *env.Assets : env.ProgramDir + "assets";
        p.IniPath = iniOverride.empty() ? env.ProgramDir + "game.ini" : iniOverride;
        p.CombPath = "comb.tab";
        return p;
    }
    // PREFIX is the folder above bin/.
    std::string prefix = WithoutTrailingSlash(env.ProgramDir);
    prefix = prefix.substr(0, prefix.rfind('/'));
    if (prefix.empty()) prefix = "/";
    const std::string share = (prefix == "/" ? std::string() : prefix) + "/share/korvath/";
    p.AssetDir = env.Assets ? *env.Assets : share + "assets";
    p.PackagedCombPath = share + "comb.tab";

    if (!iniOverride.empty()) {
        p.IniPath = iniOverride;
    } else {
        std::optional<std::string> config = Absolute(env.XdgConfigHome);
        if (!config && env.Home) config = WithoutTrailingSlash(*env.Home) + "/.config";
        const std::string user = config ? WithoutTrailingSlash(*config) + "/korvath/game.ini" : std::string();
        const std::string etc = (prefix == "/usr" || prefix == "/") ? std::string("/etc") : prefix + "/etc";
        p.IniPath = !user.empty() && exists(user) ? user : etc + "/korvath/game.ini";
    }

    if (env.StateDirectory) {
        // systemd gives a list when a unit names several; ours is the first.
        const std::string first = env.StateDirectory->substr(0, env.StateDirectory->find(':'));
        p.StateDir = WithoutTrailingSlash(first);
    } else if (const auto xdg = Absolute(env.XdgStateHome)) {
        p.StateDir = WithoutTrailingSlash(*xdg) + "/korvath";
    } else if (env.Home) {
        p.StateDir = WithoutTrailingSlash(*env.Home) + "/.local/state/korvath";
    }
    if (p.StateDir.empty()) {
        p.Error = "there is no folder for comb.tab and korvath.state: set HOME, XDG_STATE_HOME or STATE_DIRECTORY";
        return p;
    }
    p.CombPath = p.StateDir + "/comb.tab";
    return p;
}

std::string StatePathFor(const Places& places, const std::string& stateOverride, const std::string& setting) {
    if (!stateOverride.empty()) return stateOverride;
    if (setting.empty() || !places.Installed || setting.front() == '/') return setting;
    return places.StateDir + "/" + setting;
}

bool MakeStateDir(const std::string& dir, std::string& error) {
    if (dir.empty()) return true;
    // Each missing folder on the way is made private too (as ~/.local/state
    // should be).
    for (size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
        const std::string part = slash == std::string::npos ? dir : dir.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot make the folder " + part + " for comb.tab and korvath.state (" + std::strerror(errno) +
                    "); make it writable for this user, or set STATE_DIRECTORY or XDG_STATE_HOME to another folder";
            return false;
        }
        if (slash == std::string::npos) break;
    }
    if (!IsDirectory(dir) || ::access(dir.c_str(), W_OK | X_OK) != 0) {
        error = "the folder " + dir + " for comb.tab and korvath.state is not a writable folder; "
                "make it writable for this user, or set STATE_DIRECTORY or XDG_STATE_HOME to another folder";
        return false;
    }
    return true;
}

bool ProgramPlaces(const std::string& iniOverride, Places& places, std::string& error) {
    places = ResolvePlaces(CurrentPathEnvironment(), iniOverride,
                           [](const std::string& f) { return ::access(f.c_str(), F_OK) == 0; });
    if (!places.Error.empty()) {
        error = places.Error;
        return false;
    }
    return MakeStateDir(places.StateDir, error);
}

}  // namespace korvath
