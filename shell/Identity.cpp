#include "shell/Identity.h"

#include "core/Sha256.h"
#include "shell/Version.h"

namespace korvath {

MachineIdentity PowerUpIdentity(const IdentitySources& sources, std::vector<std::string>& faults) {
    MachineIdentity id;
    id.Version = ProgramVersion();
    id.Commit = BuildCommit();
    std::string error;
    if (!Sha256File(sources.CombPath, id.CombSha256, error)) faults.push_back(error);
    if (!Sha256File(sources.ProgramPath, id.ProgramSha256, error)) faults.push_back(error);
    if (!Sha256Files(sources.AssetDir, sources.AssetFiles, id.AssetsSha256, error)) faults.push_back(error);
    id.StatePath = sources.StatePath;
    id.TestMode = sources.TestMode;
    id.PowerUpTime = sources.PowerUpTime;
    return id;
}

}  // namespace korvath
