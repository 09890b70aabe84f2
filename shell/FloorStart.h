// The floor link of a cabinet's settings: game.ini's [SAS] section, with
// the command line's --sas winning over its port.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "audit/Audit.h"
#include "shell/Session.h"

namespace korvath {

struct FloorStartOptions {
    std::string IniPath;                  // empty: the game.ini next to the program
    std::optional<std::string> PortOverride;  // --sas
    std::string ProgramPath = "/proc/self/exe";
    std::string AssetDir;                 // the asset files the ROM signature covers
    std::function<int64_t()> MachineClockMs;  // FloorLinkSetup's; empty: the ticks' time
};

// Attaches the link to the session when a port is set. A bad setting is
// reported once on err and the link stays off: the game plays on. Returns
// whether a link was attached.
bool AttachFloorLinkFromSettings(Session& session, const FloorStartOptions& options, const MachineIdentity& identity,
                                 std::ostream& err);

// The serial number the link reports when [SAS] sets none: the start of the
// program's sha256, or "KORVATH" when it is not known.
std::string DefaultFloorSerial(const MachineIdentity& identity);

}  // namespace korvath
