// korvath-audit's report: what it read from a state file, and the two ways
// it prints it, readable pages and one JSON object (see docs/audit.md).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "audit/Audit.h"
#include "core/Machine.h"

namespace korvath::audit_tool {

struct AuditReport {
    std::string Path;  // the state file read
    Machine M;         // the machine of its newest whole slot
    Audit A;           // the meters, the event log and the identity saved with it
    int64_t Now = 0;   // UTC seconds when the file was read (the time since power-up)
};

// Reads the state file at `path` without writing it and without taking the
// game's lock, so that it works while the game runs. False with `error`
// ("PATH: what happened; what to do") when the file is absent, unreadable,
// damaged or no state file at all.
bool ReadAuditReport(const std::string& path, AuditReport& report, std::string& error);

// The state file the game would use when started from the current folder
// (shell/Paths.h): from the build folder "statefile" of the game.ini next to
// the program, relative to the current folder, "korvath.state" when unset;
// installed, the same setting of the game's game.ini, a relative name being
// in the game's state folder. Empty when game.ini says "none"; then
// `iniPath` names the game.ini that said so.
std::string DefaultStatePath(std::string& iniPath);

// Readable pages: meters (lifetime and period side by side, money in
// currency units with one decimal), events (one a line), identity.
std::string FormatText(const AuditReport& report);

// One JSON object: {"machine": {...}, "meters": {"lifetime": {...},
// "period": {...}}, "events": [...]}, ending with a line feed.
std::string FormatJson(const AuditReport& report);

// A JSON string literal of `text`, quotes included: '"', '\' and the
// control characters escaped; bytes that are not UTF-8 become U+FFFD, so
// the output is always valid JSON whatever a path holds.
std::string JsonString(std::string_view text);

// UTC time as "2026-12-18T15:32:27Z".
std::string UtcTime(int64_t seconds);

// Money in tenths as currency units with one decimal: 1234 -> "123.4".
std::string Money(uint64_t tenths);
std::string Money(int64_t tenths);

}  // namespace korvath::audit_tool
