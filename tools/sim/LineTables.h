// The line evaluation of a screen by table: what EvaluateCells says about
// every possible line, worked out once. The symbols 9 and 10 end every run
// alike (neither ever continues one), so a line is a five-digit decimal
// code with both as the digit 9.
#pragma once

#include <cstdint>
#include <memory>

#include "core/Machine.h"

namespace korvath::sim {

class LineTables {
public:
    static constexpr uint32_t kCodes = 100000;
    // Marks: bit k for the cell on reel k that MarkWins lights, kPays when
    // the line pays.
    static constexpr uint8_t kPays = 0x20;

    // Built on first use, shared read-only by every thread.
    static const LineTables& Get();

    // The codes of lines 0..8 on m's screen.
    static void Codes(const Machine& m, uint32_t (&codes)[9]);

    uint16_t Pay(uint32_t code) const { return pay_[code]; }
    uint8_t Marks(uint32_t code) const { return marks_[code]; }

private:
    LineTables();
    std::unique_ptr<uint16_t[]> pay_;
    std::unique_ptr<uint8_t[]> marks_;
};

// MarkWins and ScreenWin by table, for lines 0 .. m.Lines - 1 (1 to 9).
void MarkWinsByTable(Machine& m, const LineTables& t);
int32_t ScreenWinByTable(const Machine& m, const LineTables& t);

}  // namespace korvath::sim
