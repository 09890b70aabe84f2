// Where the program finds its pictures and sounds and game.ini, and where it
// keeps comb.tab and korvath.state.
//
// From the build folder (./run, the tests) everything is as it always was:
// assets/ and game.ini beside the program, comb.tab and korvath.state in the
// current folder. Installed, the program is in PREFIX/bin and its assets in
// PREFIX/share/korvath/assets (found relative to the program, so an
// installed tree may be moved):
//
//   assets          $KORVATH_ASSETS, else PREFIX/share/korvath/assets
//   game.ini        --ini FILE, else $XDG_CONFIG_HOME/korvath/game.ini
//                   (~/.config/...) when it exists, else /etc/korvath/game.ini
//                   (PREFIX/etc/korvath/game.ini for a PREFIX other than /usr)
//   comb.tab        in the state folder; a first start takes the package's
//                   copy, PREFIX/share/korvath/comb.tab, when it is there
//   korvath.state   --state FILE, else game.ini "statefile" (a relative name
//                   is in the state folder; "none" keeps none), else in the
//                   state folder
//   state folder    $STATE_DIRECTORY (set by systemd), else
//                   $XDG_STATE_HOME/korvath (~/.local/state/korvath), made
//                   with mode 0700 when missing
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace korvath {

// What the places depend on, gathered once (tests make their own).
struct PathEnvironment {
    std::string ProgramDir;  // the running program's folder, with a trailing '/'
    bool Installed = false;  // ProgramDir is PREFIX/bin/ and PREFIX/share/korvath/assets exists
    std::optional<std::string> Assets;          // KORVATH_ASSETS
    std::optional<std::string> StateDirectory;  // STATE_DIRECTORY
    std::optional<std::string> XdgStateHome;    // XDG_STATE_HOME
    std::optional<std::string> XdgConfigHome;   // XDG_CONFIG_HOME
    std::optional<std::string> Home;            // HOME, else the user's home folder
};

// The running program's environment.
PathEnvironment CurrentPathEnvironment();

// True when `programDir` ("/x/bin/") is the bin folder of an installed tree
// (beside /x/share/korvath).
bool IsInstalledLayout(const std::string& programDir);

struct Places {
    bool Installed = false;
    std::string AssetDir;
    std::string IniPath;   // the game.ini to read (it may be missing)
    std::string StateDir;  // installed: the folder of comb.tab and korvath.state; else empty
    std::string CombPath;
    std::string PackagedCombPath;  // installed: the package's copy of comb.tab; else empty
    std::string Error;     // installed without any state folder: what to do
};

// The places for `env`; `iniOverride` is --ini (empty: none). `exists`
// tells whether a file is there (the user's game.ini).
Places ResolvePlaces(const PathEnvironment& env, const std::string& iniOverride,
                     const std::function<bool(const std::string&)>& exists);

// The window's state file: `stateOverride` (--state) when given, else the
// game.ini "statefile" setting `setting` ("" for none), a relative name
// being in the state folder when installed. Empty: keep no state.
std::string StatePathFor(const Places& places, const std::string& stateOverride, const std::string& setting);

// Makes the state folder (and its missing parents) with mode 0700. False
// with `error` saying what to do when it cannot be made.
bool MakeStateDir(const std::string& dir, std::string& error);

// The places of the running program: CurrentPathEnvironment, ResolvePlaces
// and MakeStateDir. False with `error` set when there is no state folder.
bool ProgramPlaces(const std::string& iniOverride, Places& places, std::string& error);

}  // namespace korvath
