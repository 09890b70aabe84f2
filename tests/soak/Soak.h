// The soak: machines started as the program starts them, fed a random
// player's keys for many ticks, checked after every tick, and now and then
// saved, restored into a second machine and run in lockstep with it: the
// two must stay equal field for field, and when they draw, pixel for pixel.
//
// Machines run one per thread at a time, several per thread one after the
// other; each result depends only on its machine's plan, so the results are
// the same whatever the number of threads.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/CombTableData.h"
#include "core/Machine.h"
#include "platform/Assets.h"
#include "shell/Headless.h"
#include "tests/soak/Player.h"

namespace korvath::soak {

struct MachinePlan {
    uint32_t Seed = 0;      // RandSeed after start-up; the player's seed too
    int64_t Ticks = 0;
    bool Draws = false;     // a headless platform with the real assets; else nothing is drawn
    bool TestMode = false;  // game.ini sets testmode to the test-mode code
    bool Cashless = false;  // a floor system moves money onto it and off it (CashlessHost)
    bool operator==(const MachinePlan&) const = default;
};

// What every machine shares, read-only.
struct SoakSetup {
    std::shared_ptr<const CombTableData> CombTable;
    std::shared_ptr<const Assets> AssetData;  // needed by plans that draw
    std::string PlainIni;     // game.ini of ordinary machines (may be missing)
    std::string TestModeIni;  // game.ini with the test-mode code
    std::string FailureDir;   // where the key script of a failed machine goes
    // A save and restore is due every RoundTripEvery ticks; it waits for a
    // state the machine was not yet saved in, at most RoundTripEvery / 2 ticks.
    int64_t RoundTripEvery = 4000;
    int LockstepTicks = 250;        // ticks the restored copy runs beside the machine
    // Tests of the soak itself: called after every tick, may spoil the machine.
    std::function<void(Machine&, int64_t tick)> Tamper;
};

struct MachineResult {
    MachinePlan Plan;
    int64_t TicksRun = 0;
    int64_t CopyTicks = 0;  // ticks of the restored copies
    int RoundTrips = 0;
    int64_t GamesRecalled = 0;  // complete games checked against the meters
    int64_t CodecChecks = 0;  // encodings decoded again without a lockstep run
    int64_t TransfersIn = 0, TransfersOut = 0;  // cashless transfers the machine applied
    int64_t TransfersRefused = 0;               // requests the link refused (whole credits, a repeated ID, ...)
    std::array<uint64_t, 256> Entered{};  // how often each state code was entered
    std::array<uint64_t, 256> Saved{};    // how often a save and restore began in each state
    std::vector<KeyEvent> Keys;           // every key-down, for a replay
    std::vector<uint8_t> FinalState;      // the machine's encoding at the end
    std::string Failure;                  // empty: every check held
};

bool SameKeys(const std::vector<KeyEvent>& a, const std::vector<KeyEvent>& b);
bool SameResult(const MachineResult& a, const MachineResult& b);

// The per-tick rules; empty when they hold. aftNetIn: the money cashless
// transfers moved onto the machine, less what they took off.
std::string CheckMachine(const Machine& m, int64_t aftNetIn = 0);

// Encodes m and decodes it into `into`, which must take it and encode to the
// same bytes; empty when it does, else the fault (the decoder's error names
// the field).
std::string CheckCodec(const Machine& m, Machine& into);

// Starts one machine and runs its plan with keys from `keys`. Stops at the
// first fault; Failure then names the seed, the tick, the fault and a key
// script (written to FailureDir) that replays the run.
MachineResult RunMachine(const MachinePlan& plan, const SoakSetup& setup, KeySource& keys);

// RunMachine with the plan's own player, for every plan, on `threads`
// threads; results in plan order.
std::vector<MachineResult> RunSoak(const std::vector<MachinePlan>& plans, const SoakSetup& setup, int threads);

// `machines` plans sharing `totalTicks` ticks exactly: every `drawEvery`-th
// machine draws (each drawing machine gets `drawTicks`), every
// `testModeEvery`-th runs in test mode, every `cashlessEvery`-th is
// cashless. Seeds are spread from `firstSeed`.
std::vector<MachinePlan> MakePlans(int machines, int64_t totalTicks, int drawEvery, int64_t drawTicks,
                                   int testModeEvery, uint32_t firstSeed, int cashlessEvery = 0);

// The key script of the headless runner ("TICK KEY SHIFT" lines).
std::string KeyScript(const std::vector<KeyEvent>& keys);

// A source that replays a recorded key history.
class ScriptKeys : public KeySource {
public:
    explicit ScriptKeys(std::vector<KeyEvent> keys) : keys_(std::move(keys)) {}
    std::optional<KeyEvent> Next(int64_t tick) override;

private:
    std::vector<KeyEvent> keys_;
    size_t at_ = 0;
};

}  // namespace korvath::soak
