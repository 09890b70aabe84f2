// Helpers of the shell tests: a blank combination table (start-up then needs
// no comb.tab), a machine on a recording platform, temporary files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/CombTableData.h"
#include "core/Machine.h"
#include "tests/support/RecordingPlatform.h"

namespace korvath::test {

// An all-zero table, shared by every test of the run. Enough for start-up
// and every state that does not spin the reels.
std::shared_ptr<const CombTableData> BlankTable();

// The overlay text with its place (the recording platform keeps the text
// only).
struct PlacedText {
    int x, y;
    std::string text;
    bool operator==(const PlacedText&) const = default;
};
class PlacingPlatform : public RecordingPlatform {
public:
    std::vector<PlacedText> placed;
    void Text(int x, int y, std::string_view text) override {
        RecordingPlatform::Text(x, y, text);
        placed.push_back({x, y, std::string(text)});
    }
};

// A fresh directory, removed with its files when the test binary ends.
std::string TempDir();
// Writes `text` to dir/name and returns the path.
std::string WriteFile(const std::string& dir, const std::string& name, const std::string& text);
std::string ReadFile(const std::string& path);

}  // namespace korvath::test
