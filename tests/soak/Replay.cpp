// soak-replay: runs one machine of the soak again, from the key script a
// failed soak wrote or from the machine's own player, with the same checks,
// and prints where it stands. Run it in the build folder (it uses comb.tab
// there).
//   soak-replay SEED TICKS [--draws] [--testmode] [--keys FILE]
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "core/BuildConfig.h"
#include "math/ReelsMath.h"
#include "tests/soak/Soak.h"

using namespace korvath;

namespace {

int Usage(const std::string& why) {
    std::cerr << "soak-replay: " << why << "\n"
              << "usage: soak-replay SEED TICKS [--draws] [--testmode] [--cashless] [--keys FILE]\n"
              << "  SEED and TICKS as the soak's failure message names them; --draws, --testmode and\n"
              << "  --cashless as the machine ran; --keys FILE replays that key script instead of the\n"
              << "  machine's own player\n";
    return 2;
}

template <typename T>
bool Number(const std::string& s, T& v) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage("SEED and TICKS are needed");
    soak::MachinePlan plan;
    if (!Number(argv[1], plan.Seed)) return Usage(std::string("the seed \"") + argv[1] + "\" is not a number");
    if (!Number(argv[2], plan.Ticks) || plan.Ticks < 0)
        return Usage(std::string("the tick count \"") + argv[2] + "\" is not a number");
    std::string keysPath;
    for (int i = 3; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--draws") plan.Draws = true;
        else if (a == "--testmode") plan.TestMode = true;
        else if (a == "--cashless") plan.Cashless = true;
        else if (a == "--keys" && i + 1 < argc) keysPath = argv[++i];
        else return Usage("unknown argument \"" + a + "\"");
    }

    std::unique_ptr<soak::KeySource> keys;
    if (keysPath.empty()) {
        keys = std::make_unique<soak::Player>(plan.Seed, plan.TestMode);
    } else {
        std::ifstream in(keysPath, std::ios::binary);
        if (!in) return Usage("cannot read the key script " + keysPath + "; check the path");
        std::ostringstream text;
        text << in.rdbuf();
        std::vector<KeyEvent> events;
        std::string error;
        if (!ParseKeyScript(text.str(), keysPath, events, error)) return Usage(error);
        keys = std::make_unique<soak::ScriptKeys>(std::move(events));
    }
    char dir[] = "/tmp/soak-replay-XXXXXX";
    if (!mkdtemp(dir)) return Usage("cannot make a temporary folder in /tmp");
    soak::SoakSetup setup;
    setup.PlainIni = std::string(dir) + "/missing.ini";
    setup.TestModeIni = std::string(dir) + "/testmode.ini";
    std::ofstream(setup.TestModeIni) << "[MAIN]\ntestmode=" << TestModeCode << "\n";
    setup.FailureDir = "soak-failures";  // as the soak's own: the same history again
    try {
        Machine probe;
        InitReelsMath(probe, "comb.tab");
        setup.CombTable = probe.CombTable;
        if (plan.Draws) setup.AssetData = LoadAssets(KORVATH_BUILD_ASSETS);
    } catch (const std::exception& e) {
        std::cerr << "soak-replay: " << e.what() << "\n";
        std::filesystem::remove_all(dir);
        return 1;
    }

    const soak::MachineResult r = soak::RunMachine(plan, setup, *keys);
    std::filesystem::remove_all(dir);
    if (!r.Failure.empty()) {
        std::cout << r.Failure;
        return 1;
    }
    std::cout << "every check held through tick " << r.TicksRun << " (" << r.Keys.size() << " key-downs, "
              << r.RoundTrips << " saves and restores)\n";
    return 0;
}
