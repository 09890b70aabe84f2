// Writes the seed inputs of fuzz_state: machines the game really holds, in
// as many game states as a long run of random presses reaches, in the
// fuzzer's input format (see fuzz_state.cpp). Run once by hand when the
// saved fields change:
//   fuzz_state_seeds tests/fuzz/corpus/fuzz_state
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "machine/Form.h"
#include "math/CombTable.h"
#include "platform/HeadlessPlatform.h"
#include "state/StateFile.h"

using namespace korvath;

namespace {

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_state_seeds FOLDER\n");
        return 2;
    }
    const std::string dir = argv[1];
    auto m = std::make_unique<Machine>();
    NullPlatform platform;
    m->Form1 = &platform;
    m->CombTable = BuildCombTableData({}, 200000);
    StartupOptions options;
    options.IniPath = "/nonexistent/korvath-fuzz/game.ini";
    options.Seed = 7u;
    FormCreate(*m, options);

    // Presses: bills early, then mostly Start, the line and bet keys, the
    // gamble keys and now and then help, payout and service.
    const uint16_t keys[] = {13, 13, 13, 13, 49, 51, 53, 55, 57, 48, 72, 80, 67, 13, 13, 18};
    uint32_t rng = 12345;
    auto next = [&rng] {
        rng = rng * 1103515245u + 12345u;
        return rng >> 16;
    };
    std::map<int, int> taken;  // game state -> seeds written
    std::map<int, int64_t> lastTick;
    std::vector<uint8_t> previous;
    int files = 0;
    // Every machine of the run must also decode: the rules of the decoder
    // hold for what the game really does.
    for (int64_t tick = 1; tick <= 400000; ++tick) {
        if (tick < 40 && tick % 4 == 0) FormKeyDown(*m, 67, 0);
        else if (next() % 9 == 0) {
            const uint16_t key = keys[next() % 16];
            FormKeyDown(*m, key == 18 && next() % 8 ? 13 : key, key == 18 ? 2 : 0);
        }
        if (m->Credit < 100 && next() % 50 == 0) FormKeyDown(*m, 67, 0);
        DXTimer1Timer(*m);
        const std::vector<uint8_t> payload = EncodeMachineState(*m);
        Machine check;
        std::string error;
        if (!DecodeMachineState(payload, check, error)) {
            std::fprintf(stderr, "tick %lld: the decoder refuses the machine: %s\n", static_cast<long long>(tick),
                         error.c_str());
            return 1;
        }
        const int state = m->GameState;
        if (files >= 100 || taken[state] >= 3 || tick - lastTick[state] < 200) continue;
        taken[state]++;
        lastTick[state] = tick;
        std::vector<uint8_t> input = {1, static_cast<uint8_t>(next())};
        for (int i = 0; i < 60; ++i) input.push_back(static_cast<uint8_t>(next() % 5 ? 0 : next()));
        input.insert(input.end(), payload.begin(), payload.end());
        const std::string name = dir + "/state-" + std::to_string(state) + "-" + std::to_string(taken[state]);
        Write(name, input);
        ++files;
        // The first time in a state, also a whole file of two slots (the
        // older one the machine of the previous capture).
        if (taken[state] == 1 && !previous.empty()) {
            std::vector<uint8_t> file = {0};
            const std::vector<uint8_t> a = MakeStateSlot(static_cast<uint64_t>(tick), payload);
            const std::vector<uint8_t> b = MakeStateSlot(static_cast<uint64_t>(tick - 1), previous);
            file.insert(file.end(), a.begin(), a.end());
            file.insert(file.end(), b.begin(), b.end());
            Write(dir + "/file-" + std::to_string(state), file);
            ++files;
        }
        previous = payload;
    }
    for (const auto& [state, n] : taken) std::printf("state %d: %d\n", state, n);
    return 0;
}
