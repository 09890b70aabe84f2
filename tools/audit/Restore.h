// korvath-audit --restore: puts a kept state file back in the game's place.
#pragma once

#include <string>

namespace korvath::audit_tool {

// Replaces the state file `to` with a copy of `from`, which must be a whole
// state file (it is read as the audit reads it). The copy is made in the
// folder of `to`, checked, given the owner of that folder and mode 0600, and
// then renamed over `to` in one step, so that the game (started again) can
// write it: the folder is the game's, a file copied in by hand would stay
// the copier's. Refused while a game holds `to` (its lock), when `to` is no
// plain file, and when its folder is missing. False with `error` ("what
// happened; what to do").
bool RestoreStateFile(const std::string& from, const std::string& to, std::string& error);

}  // namespace korvath::audit_tool
