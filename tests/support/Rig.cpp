#include "tests/support/Rig.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace korvath::test {

namespace {

struct TempDirs {
    std::vector<std::string> Made;
    ~TempDirs() {
        std::error_code ec;
        for (const auto& d : Made) std::filesystem::remove_all(d, ec);
    }
};

}  // namespace

std::shared_ptr<const CombTableData> BlankTable() {
    static const std::shared_ptr<const CombTableData> table = std::make_shared<const CombTableData>();
    return table;
}

std::string TempDir() {
    static TempDirs dirs;
    std::string tmpl = (std::filesystem::temp_directory_path() / "korvath-shell-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary directory");
    dirs.Made.push_back(tmpl);
    return tmpl;
}

std::string WriteFile(const std::string& dir, const std::string& name, const std::string& text) {
    const std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace korvath::test
