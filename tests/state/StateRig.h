// Helpers of the saved-state tests: a machine started as the programs start
// it (on a recording platform that draws nothing, with the full combination
// table), a player that presses what each state asks for, temporary folders
// and the bytes of files.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "machine/Form.h"
#include "state/StateFile.h"
#include "tests/reels/ReelsFixture.h"  // the cabinet keys
#include "tests/support/RecordingPlatform.h"
#include "tests/support/SharedCombTable.h"

namespace korvath::test {

// The machine's part of a slot's payload (the audit section follows it).
inline std::vector<uint8_t> MachinePart(const std::vector<uint8_t>& payload) {
    const size_t n = std::min(payload.size(), MachineStateSize());
    return {payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(n)};
}

// A machine after start-up, drawing nothing; `platform` records its sounds.
struct StartedMachine {
    Machine m;
    RecordingPlatform platform;

    explicit StartedMachine(uint32_t seed) {
        platform.canDraw = false;
        m.Form1 = &platform;
        m.CombTable = SharedCombTable();
        StartupOptions options;
        options.IniPath = "/nonexistent/korvath-state-test/game.ini";
        options.Seed = seed;
        FormCreate(m, options);
    }
    StartedMachine(const StartedMachine&) = delete;
    StartedMachine& operator=(const StartedMachine&) = delete;

    void Tick() { DXTimer1Timer(m); }
    void Press(uint16_t key, uint8_t shift = 0) { FormKeyDown(m, key, shift); }
};

// Makes m a machine that has taken stakes for a while (bills that went into
// spins), so that the payout control lets prizes through; the money still
// balances.
inline void WithPlayedStakes(Machine& m) {
    m.TotalIn += 400000;
    m.MoneyInserted += 400000;
}

// The key a player presses before the next tick in the state the machine is
// in, 0 for none: spins on nine lines, collects wins (now and then after a
// double-up), picks in the bonus game, calls the attendant now and then and
// inserts a bill when the credit runs low. It depends on the machine alone,
// so a machine that goes on from a saved state meets the same presses.
struct Player {
    uint16_t key = 0;
    uint8_t shift = 0;
};
inline Player NextPress(const Machine& m) {
    const uint16_t t = m.StateTicks;
    switch (m.GameState) {
        case gsIdle:
            if (t == 2 && m.Credit < 2000) return {kBill};
            if (t == 3 && m.Lines != 9) return {kLines9};
            if (t == 6 && m.Credit >= 2000) return {kEnter};
            return {};
        case gsWinWait:
            // Half of the smaller wins go to the double-up.
            if (t == 10 && m.SpinSeed % 2 == 0 && m.Win < 500) return {kBet};
            return t == 30 ? Player{kEnter} : Player{};
        case gsCollect: return t == 12 ? Player{kEnter} : Player{};
        case gsCardChoice: return t == 8 ? Player{kLines3} : Player{};
        case gsBonusPick:
        case gsBonusMultPick: return t == 8 ? Player{kLines1} : Player{};
        case gsPayout: return t == 15 ? Player{0, kAlt} : Player{};
        default: return {};
    }
}
inline void PlayTick(StartedMachine& s) {
    const Player p = NextPress(s.m);
    if (p.key || p.shift) s.Press(p.key, p.shift);
    s.Tick();
}

// A fresh folder, removed with its files at the end of the test.
class TempFolder {
public:
    TempFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "korvath-state-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) ADD_FAILURE() << "cannot make a temporary folder";
        path_ = tmpl;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A state file of two slots.
inline std::vector<uint8_t> TwoSlots(const std::vector<uint8_t>& first, const std::vector<uint8_t>& second) {
    std::vector<uint8_t> file = first;
    file.insert(file.end(), second.begin(), second.end());
    return file;
}

}  // namespace korvath::test
