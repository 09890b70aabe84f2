// What the benchmarks of a whole cabinet need: the generated assets
// (KORVATH_ASSETS, else <build>/assets, the folder above the benchmark
// program) and the build's comb.tab (made by any run of korvath in the build
// folder). Null when they cannot be found; the benchmark then says so.
#pragma once

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "math/CombTable.h"
#include "platform/Assets.h"
#include "state/Config.h"

namespace korvath::bench {

inline std::shared_ptr<const Assets> BenchAssets() {
    static const std::shared_ptr<const Assets> assets = []() -> std::shared_ptr<const Assets> {
        for (const std::string& dir : {DefaultAssetDir(), ProgramDir() + "../assets"}) {
            if (!std::filesystem::exists(dir + "/")) continue;
            try {
                return LoadAssets(dir);
            } catch (const std::exception& e) {
                std::cerr << e.what() << "\n";
            }
        }
        return nullptr;
    }();
    return assets;
}

inline std::shared_ptr<const CombTableData> BenchCombTable() {
    for (const std::string& path : {std::string("comb.tab"), ProgramDir() + "../comb.tab"})
        if (std::filesystem::exists(path)) return LoadCombTable(path);
    return nullptr;
}

inline constexpr const char* kNoAssets = "no assets: build korvath_asset_files or set KORVATH_ASSETS";
inline constexpr const char* kNoCombTable = "no comb.tab: run korvath --headless --ticks 0 in the build folder";

}  // namespace korvath::bench
