// The simulator's shortcuts through the machine's mathematics: the line
// evaluation of every possible line and the prize draw's generator steps,
// worked out once. The symbols 9 and 10 end every run alike (neither ever
// continues one), so a line is a five-digit decimal code with both as 9.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "math/MathShortcuts.h"
#include "tools/sim/SeedScreens.h"

namespace korvath::sim {

class TableShortcuts final : public MathShortcuts {
public:
    static constexpr uint32_t kCodes = 100000;
    // Prize draws of up to this many passes go by table.
    static constexpr int kTablePasses = 24;

    // Built on first use, shared read-only by every thread.
    static const TableShortcuts& Get();

    // What EvaluateCells(c, Second) returns.
    LineResult Line(const uint8_t c[5], bool Second) const;
    LineResult ScreenLine(const Machine& m, uint8_t line, bool Second) const override;
    void MarkWins(Machine& m) const override;
    int32_t ScreenWin(const Machine& m) const override;
    int32_t PrizeSum(uint32_t& seed, int passes) const override;
    // The screens of the seeds of the machine's combination table, the
    // group's seed index made the first time one of its screens is asked
    // for (from the table of that first machine; any other seed is left to
    // the machine).
    bool DrawScreen(Machine& m, int32_t Seed) const override;
    // DrawScreen, with what the drawn screen's lines make of it (before
    // any special symbol is placed on it) into win.
    bool DrawScreen(Machine& m, int32_t Seed, KeptWin& win) const;
    // GenerateScreen's whole screen from the seeds' screens, up to
    // SeedScreens::kKeptSpecials 9s and as many 10s placed; the kept screen
    // before them into win.
    bool MakeScreen(Machine& m, int32_t Seed, uint8_t Count9, uint8_t Count10) const override;
    bool MakeScreen(Machine& m, int32_t Seed, uint8_t Count9, uint8_t Count10, KeptWin& win) const;
    // The line's positions (bit k for reel k) of which any set turned to 9s
    // and 10s leaves its pay (CellsPay) as it is.
    uint32_t OpenPositions(const uint8_t c[5]) const;
    // The cells of the screen of which any set turned to 9s and 10s leaves
    // ScreenWin as it is: those open on every played line through them.
    uint32_t OpenCells(const Machine& m) const;

    // The vector passes of the prize draw; PrizeSum takes AVX2's where the
    // processor has it. (An AVX-512 pass draws faster on its own, but its
    // 512-bit multiplies lower the core's clock for all the rest of the
    // game: the simulator ran slower with it on a Xeon of that kind.)
    enum class DrawKernel { Plain, Avx2 };
    static bool Runs(DrawKernel kernel);
    int32_t PrizeSumBy(DrawKernel kernel, uint32_t& seed, int passes) const;

private:
    TableShortcuts();
    // The seed screens of the machine's number of lines (made the first
    // time); null for a number of no group.
    const SeedScreens* Group(const Machine& m) const;
    // Both results of a line, 16 bits each: kind, symbol + 1, start, count.
    std::unique_ptr<uint32_t[]> results_;
    // A line's pay (16 bits) and the cells MarkWins lights (bit 16 + reel),
    // bit 21 when it has a result, its open positions (bit 22 + reel).
    std::unique_ptr<uint32_t[]> wins_;
    // Draw i of the prize draw sees the generator A[i] x seed + C[i] and
    // comes out 0 below below_[i]; the draws go 8 at a time.
    static constexpr int kDraws = kTablePasses * 11;
    static_assert(kDraws % 8 == 0);
    uint32_t jumpA_[kDraws], jumpC_[kDraws], below_[kDraws], prize_[kDraws];
    // C and below with the top bit turned, for the vector code.
    uint32_t turnedC_[kDraws], turnedBelow_[kDraws];
    // The sum of draws 0 .. draws - 1 by the vector code this processor runs.
    // A group's seed screens, made once under making_; screens_[g] is set
    // (release) when they are there and owned by made_[g].
    mutable std::mutex making_;
    mutable std::unique_ptr<const SeedScreens> made_[kCombGroups];
    mutable std::atomic<const SeedScreens*> screens_[kCombGroups] = {};
    using DrawSumFn = uint32_t (*)(const uint32_t* a, const uint32_t* c, const uint32_t* below,
                                   const uint32_t* prize, uint32_t s0, int draws);
    static DrawSumFn Kernel(DrawKernel kernel);
    int32_t PrizeSumWith(DrawSumFn drawSum, uint32_t& seed, int passes) const;
    DrawSumFn drawSum_;
};

// One machine's shortcuts: the tables, and the screen last drawn from the
// seeds with its pay. The spin's end asks for the win of that screen once
// the special symbols are placed on it. A cell open on every played line
// through it (TableShortcuts::OpenPositions: 9s and 10s on any set of the
// line's open positions leave its pay) can take a 9 or a 10 without
// changing the win, so while the screen differs from the kept one only by
// 9s and 10s on open cells, its win is the kept one's (tests check the
// open positions of every line and the win of every kept screen with its
// specials). Any other screen goes by the tables.
class LaneShortcuts final : public MathShortcuts {
public:
    explicit LaneShortcuts(const TableShortcuts& tables) : tables_(tables) {}

    LineResult ScreenLine(const Machine& m, uint8_t line, bool Second) const override {
        return tables_.ScreenLine(m, line, Second);
    }
    void MarkWins(Machine& m) const override { tables_.MarkWins(m); }
    int32_t ScreenWin(const Machine& m) const override;
    int32_t PrizeSum(uint32_t& seed, int passes) const override { return tables_.PrizeSum(seed, passes); }
    bool DrawScreen(Machine& m, int32_t Seed) const override;
    bool MakeScreen(Machine& m, int32_t Seed, uint8_t Count9, uint8_t Count10) const override;

private:
    const TableShortcuts& tables_;
    // The kept screen (its cells, pay and open cells) and the lines it was
    // marked for (-1: none kept).
    struct Kept {
        int32_t Lines = -1;
        KeptWin Win;
    };
    mutable Kept kept_;  // this machine's alone
};

}  // namespace korvath::sim
