// Keeping the machine in its state file: encoding the saved fields, and a
// whole save (the slot written and flushed to the storage) as it follows
// every tick. The save must leave room in the 27 ms tick; the flush is the
// storage's, so the figure is this disk's.
//
// KORVATH_STATE_DIR chooses the folder of the file (default: the current
// folder, as on the cabinet).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "audit/Auditor.h"
#include "machine/Form.h"
#include "platform/HeadlessPlatform.h"
#include "state/StateKeeper.h"

namespace korvath {
namespace {

struct Idle {
    NullPlatform platform;
    Machine m;
    Idle() {
        m.Form1 = &platform;
        m.CombTable = std::make_shared<const CombTableData>();
        StartupOptions options;
        options.IniPath = "/nonexistent/game.ini";
        options.Seed = 1;
        FormCreate(m, options);
        for (int i = 0; i < 100; ++i) DXTimer1Timer(m);
    }
};

void BM_EncodeMachineState(benchmark::State& state) {
    Idle c;
    for (auto _ : state) {
        DXTimer1Timer(c.m);
        benchmark::DoNotOptimize(EncodeMachineState(c.m).data());
    }
}
BENCHMARK(BM_EncodeMachineState);

// One tick and its save: the free-running clocks change every tick, so
// every save writes a slot and flushes it.
void BM_TickAndSave(benchmark::State& state) {
    const char* dir = std::getenv("KORVATH_STATE_DIR");
    const std::filesystem::path path = std::filesystem::path(dir && *dir ? dir : ".") / "bench-korvath.state";
    std::filesystem::remove(path);
    Idle c;
    StateKeeper keeper;
    std::string error;
    if (!keeper.Open(path.string(), error)) return state.SkipWithError(error.c_str());
    for (auto _ : state) {
        DXTimer1Timer(c.m);
        if (!keeper.Save(c.m, Audit{}, error)) return state.SkipWithError(error.c_str());
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_TickAndSave)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// A cabinet's tick as the host runs it: the tick, the auditor, the save of
// the machine with a full log of 1000 events; with `event` one event more is
// logged every tick, so its record is written and flushed before the slot.
void TickAuditAndSave(benchmark::State& state, bool event) {
    const char* dir = std::getenv("KORVATH_STATE_DIR");
    const std::filesystem::path path = std::filesystem::path(dir && *dir ? dir : ".") / "bench-korvath-audit.state";
    std::filesystem::remove(path);
    Idle c;
    Audit audit;
    for (int i = 0; i < 1200; ++i) audit.Log(1800000000 + i, EventCode::bill, 100);
    StateKeeper keeper;
    std::string error;
    if (!keeper.Open(path.string(), error)) return state.SkipWithError(error.c_str());
    for (auto _ : state) {
        const TickBefore before = TickBefore::Of(c.m);
        DXTimer1Timer(c.m);
        AuditTick(before, c.m, audit, 1800001000);
        if (event) audit.Log(1800001000, EventCode::service_opened);
        if (!keeper.Save(c.m, audit, error)) return state.SkipWithError(error.c_str());
    }
    std::filesystem::remove(path);
}
void BM_TickAuditAndSave(benchmark::State& state) { TickAuditAndSave(state, false); }
void BM_TickAuditEventAndSave(benchmark::State& state) { TickAuditAndSave(state, true); }
BENCHMARK(BM_TickAuditAndSave)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickAuditEventAndSave)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvath

BENCHMARK_MAIN();
