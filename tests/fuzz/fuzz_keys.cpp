// The headless runner's key scripts: a refusal names the file, an accepted
// script comes back in tick order and reads back the same from its own text.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "shell/Headless.h"

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

bool SameEvents(const std::vector<korvath::KeyEvent>& a, const std::vector<korvath::KeyEvent>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const korvath::KeyEvent& x, const korvath::KeyEvent& y) {
        return x.Tick == y.Tick && x.Key == y.Key && x.Shift == y.Shift;
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string name = "keys/fuzz.txt";
    std::vector<korvath::KeyEvent> events{{7, 1, 1}};  // the parser must drop what was there
    std::string error;
    if (!korvath::ParseKeyScript(text, name, events, error)) {
        Require(!error.empty());
        Require(error.compare(0, name.size() + 1, name + ":") == 0);
        return 0;
    }
    Require(error.empty());
    Require(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1 >= events.size());
    for (size_t i = 0; i < events.size(); ++i) {
        Require(events[i].Tick >= 1);
        Require(i == 0 || events[i - 1].Tick <= events[i].Tick);
    }
    // The events written out as a script of their own read back unchanged:
    // the order within a tick is the order of the lines.
    std::string again = "# written back\n";
    for (const korvath::KeyEvent& e : events)
        again += std::to_string(e.Tick) + " " + std::to_string(e.Key) + " " + std::to_string(e.Shift) + "\n";
    std::vector<korvath::KeyEvent> reread;
    Require(korvath::ParseKeyScript(again, name, reread, error));
    Require(SameEvents(events, reread));
    return 0;
}
