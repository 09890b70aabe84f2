#include "shell/FloorStart.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <system_error>

#include "aft/AftConfig.h"
#include "core/Report.h"
#include "sas/SasConfig.h"
#include "state/Config.h"

namespace korvath {

namespace {

// The program, then the asset files sorted by their paths (as the identity
// lists them).
std::vector<std::string> SignedFiles(const FloorStartOptions& o) {
    namespace fs = std::filesystem;
    std::vector<std::string> files{o.ProgramPath};
    std::vector<std::string> assets;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(o.AssetDir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && !it->is_symlink(ec)) assets.push_back(it->path().string());
    std::sort(assets.begin(), assets.end());
    files.insert(files.end(), assets.begin(), assets.end());
    return files;
}

}  // namespace

std::string DefaultFloorSerial(const MachineIdentity& identity) {
    return identity.ProgramSha256.empty() ? "KORVATH" : identity.ProgramSha256.substr(0, 16);
}

bool AttachFloorLinkFromSettings(Session& session, const FloorStartOptions& options, const MachineIdentity& identity,
                                 std::ostream& err) {
    const IniFile ini(options.IniPath.empty() ? DefaultIniPath() : options.IniPath);
    const auto section = ini.ReadSection("SAS");
    const sas::SasConfigResult read = sas::ReadSasConfig(section, options.PortOverride, DefaultFloorSerial(identity));
    for (const std::string& e : read.errors)
        Report(err, e + ": the floor link stays off and the game plays on; correct game.ini and start again");
    if (!read.config || !read.config->Enabled()) return false;
    FloorLinkSetup setup;
    setup.Config = *read.config;
    setup.MachineClockMs = options.MachineClockMs;
    const aft::AftConfigResult cashless = aft::ReadAftConfig(section, kFloorCreditLimitCents);
    for (const std::string& e : cashless.errors)
        Report(err, e + ": cashless transfers stay off; correct game.ini and start again");
    if (cashless.config) setup.Aft = *cashless.config;
    std::string error;
    setup.Rom = sas::RomSignature::OfFiles(SignedFiles(options), error);
    if (!error.empty()) Report(err, "note: the floor link's ROM signature lacks a file: " + error);
    session.AttachFloorLink(std::make_unique<FloorLink>(std::move(setup)));
    Report(err, "the floor link is on: SAS address " + std::to_string(read.config->address) + " on " +
                    read.config->port + (setup.Aft.enabled ? ", with cashless transfers" : ""));
    return true;
}

}  // namespace korvath
