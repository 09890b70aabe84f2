// The machine's identity at power-up: which program runs, on which
// combination table and which assets, the figures the operator compares
// with the published ones (see docs/audit.md for how to reproduce them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/Catalogue.h"
#include "audit/Audit.h"

namespace korvath {

// Where the identity's figures come from.
struct IdentitySources {
    std::string CombPath = "comb.tab";          // the combination table in use
    std::string ProgramPath = "/proc/self/exe";  // the running program
    std::string AssetDir;                       // the assets folder as loaded
    std::vector<std::string> AssetFiles = CatalogueFiles();  // the files of it that count
    std::string StatePath;                      // the state file; empty: none kept
    bool TestMode = false;                      // game.ini's testmode turns test mode on
    int64_t PowerUpTime = 0;                    // UTC seconds, read by the host
};

// The identity of this build and these files: ProgramVersion() and
// BuildCommit() (shell/Version.h), the sha256 of comb.tab and of the program
// file, the sha256 over the catalogue's files in the assets folder
// (Sha256Files' rule: other files there, as a build's folder holds, count
// nothing), the state path, test mode and the power-up time. A figure that cannot be made (a file that
// cannot be read) is left empty, and why goes into `faults`, one
// "PATH: what happened" line each.
MachineIdentity PowerUpIdentity(const IdentitySources& sources, std::vector<std::string>& faults);

}  // namespace korvath
