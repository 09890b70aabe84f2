#include "tests/math/Tables.h"

#include <stdlib.h>

#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "math/CombTable.h"
#include "math/ReelsMath.h"

namespace korvath::testing {
namespace {

struct TempDirs {
    std::mutex Lock;
    std::vector<std::string> Made;
    ~TempDirs() {
        std::error_code ec;
        for (const auto& d : Made) std::filesystem::remove_all(d, ec);
    }
};

TempDirs& Dirs() {
    static TempDirs dirs;
    return dirs;
}

}  // namespace

std::string TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "korvath-math-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary directory");
    std::lock_guard lock(Dirs().Lock);
    Dirs().Made.push_back(tmpl);
    return tmpl;
}

std::shared_ptr<const CombTableData> PrefixTable() {
    static const std::shared_ptr<const CombTableData> table = BuildCombTableData({}, kPrefixSeeds);
    return table;
}

const FullBuild& FullTable() {
    static const FullBuild build = [] {
        Machine m;
        m.Lines = 1;
        m.RandSeed = 123;
        FullBuild b;
        b.Path = TempDir() + "/comb.tab";
        InitReelsMath(m, b.Path);
        b.Table = m.CombTable;
        b.LinesAfter = m.Lines;
        b.RandSeedAfter = m.RandSeed;
        return b;
    }();
    return build;
}

}  // namespace korvath::testing
