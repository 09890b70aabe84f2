// The screens of the combination table's seeds, drawn and marked once: a
// screen is a pure function of its seed and the lines played, and the
// game only ever makes screens from the seeds of the table, those of group
// g with 2g + 1 lines.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "core/CombTableData.h"
#include "core/Machine.h"
#include "math/MathShortcuts.h"

namespace korvath::sim {

class TableShortcuts;

// A kept screen before its specials and what its lines make of it: its
// cells (byte c of Low: cell c = 0..7, of High: cell 7 + c), its ScreenWin,
// and the cells (bit 7 of their bytes in OpenLow, OpenHigh) on which any
// 9s and 10s placed leave that win as it is.
struct KeptWin {
    uint64_t Low = 0, High = 0;
    int32_t Pay = 0;
    uint64_t OpenLow = 0, OpenHigh = 0;
};

class SeedScreens {
public:
    // Draws beyond the minimum of 15 kept with a screen; a screen that
    // needed more is left to the machine.
    static constexpr uint32_t kMaxExtraDraws = 255;

    // The seeds of every pay of the group (records 0 .. the group's
    // WinValueCount - 1), for 2 group + 1 lines, marked through the
    // tables given (the same marks, sooner). A record's screens are made
    // the first time one of them is asked for, all 126 at once.
    SeedScreens(std::shared_ptr<const CombTableData> table, int group, const TableShortcuts* shortcuts);

    // What m.RandSeed = seed, DrawReelSymbols(m) and MarkWins(m) with
    // m.Lines = Lines() give, into m, and what its lines make of it into
    // *win when given; false, m untouched, when the seed is not one of the
    // group's.
    bool Draw(Machine& m, uint32_t seed, KeptWin* win = nullptr) const;
    // Up to this many 9s and as many 10s are kept placed on each screen.
    static constexpr int kKeptSpecials = 2;
    // What GenerateScreen(m, seed, nines, tens) does with m.Lines =
    // Lines(), the generator left as it is, and the kept screen into *win;
    // false, m untouched, when the seed is not one of the group's or the
    // counts are more than kKeptSpecials.
    bool Make(Machine& m, uint32_t seed, uint8_t nines, uint8_t tens, KeptWin* win) const;
    int Lines() const { return lines_; }
    // The different seeds of the group.
    uint32_t Size() const { return size_; }

private:
    // One seed's screen, 56 bytes. Cells: cell k (0..7) in the low half of
    // byte k, cell k + 8 (0..6) in its high half. Marks: WinCells bits
    // 0..14, WinLines bits 15..23, the draws beyond 15 in bits 24..31, all
    // bits set when the screen is left to the machine. Pay: its ScreenWin;
    // Open: bit c for cell c where 9s and 10s leave it (KeptWin). Placed[3
    // nines + tens]: the cells that GenerateScreen gives 9s (bits 0..14)
    // and 10s (bits 15..29) for up to kKeptSpecials of each, kUnplaced
    // until first asked for (then set, relaxed, by std::atomic_ref: every
    // thread that places them finds the same cells).
    static constexpr uint32_t kUnplaced = ~0u;
    static constexpr int kCombos = (kKeptSpecials + 1) * (kKeptSpecials + 1);
    struct Screen {
        uint32_t Cells[2];
        uint32_t Marks;
        int32_t Pay;
        uint32_t Open;
        uint32_t Placed[kCombos];
    };
    // The seed's kept screen, made with its record the first time; null
    // when the seed is not one of the group's or its screen is left.
    const Screen* Find(uint32_t seed) const;
    // Its cells, marks and lines into m, its win into *win when given.
    static void Show(const Screen& s, Machine& m, KeptWin* win);
    static constexpr uint32_t kLeft = ~0u;
    void MakeRecord(int record) const;
    static uint32_t Slot(uint32_t seed, int shift) { return (seed * 0x9E3779B1u) >> shift; }

    std::shared_ptr<const CombTableData> table_;
    int group_, lines_;
    const TableShortcuts* shortcuts_;
    // The seed index: seed in the high word, bit 31 in a used slot,
    // record x kCombMaxSeeds + seed number in the low bits.
    std::unique_ptr<uint64_t[]> slots_;
    int shift_ = 32;  // slots 1 << (32 - shift_)
    uint32_t size_ = 0;
    // Record r's screens at screens_[r x kCombMaxSeeds], made once, under
    // making_; made_[r] is set (release) when they are there.
    mutable std::mutex making_;
    std::unique_ptr<std::atomic<bool>[]> made_;
    std::unique_ptr<Screen[]> screens_;
    // The generator 15 + e draws after seed s is afterA_[e] s + afterC_[e].
    uint32_t afterA_[kMaxExtraDraws + 1] = {}, afterC_[kMaxExtraDraws + 1] = {};
};

}  // namespace korvath::sim
