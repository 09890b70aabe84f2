// A scratch folder for one test, in memory where the machine has /dev/shm
// (a state file is flushed on every tick), removed with its files at the end.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace korvath::test {

struct ScratchDir {
    std::filesystem::path path;
    ScratchDir() {
        std::string name = std::filesystem::is_directory("/dev/shm") ? "/dev/shm/korvath-test-XXXXXX"
                                                                      : "/tmp/korvath-test-XXXXXX";
        path = mkdtemp(name.data());
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    std::string operator/(const std::string& name) const { return (path / name).string(); }
};

}  // namespace korvath::test
