#include "tools/sim/LineTables.h"

#include <stdexcept>

#include "core/Wrap.h"
#include "math/ReelsMathDetail.h"

namespace korvath::sim {

namespace {

constexpr uint32_t kPow10[5] = {1, 10, 100, 1000, 10000};

uint8_t RunCells(const LineResult& r) {
    uint8_t bits = 0;
    for (int k = r.Start; k < r.Start + r.Count; ++k) bits = static_cast<uint8_t>(bits | 1u << k);
    return bits;
}

}  // namespace

LineTables::LineTables() : pay_(new uint16_t[kCodes]), marks_(new uint8_t[kCodes]) {
    for (uint32_t code = 0; code < kCodes; ++code) {
        uint8_t c[5];
        for (int k = 0; k < 5; ++k) c[k] = static_cast<uint8_t>(code / kPow10[k] % 10);
        const int32_t pay = CellsPay(c);
        if (pay < 0 || pay > 0xFFFF) throw std::logic_error("a line pay does not fit the line table");
        pay_[code] = static_cast<uint16_t>(pay);
        const LineResult first = EvaluateCells(c, false);
        uint8_t marks = 0;
        if (first.Kind > 0) marks = static_cast<uint8_t>(kPays | RunCells(first));
        if (first.Kind == 2) marks = static_cast<uint8_t>(marks | RunCells(EvaluateCells(c, true)));
        marks_[code] = marks;
    }
}

const LineTables& LineTables::Get() {
    static const LineTables tables;
    return tables;
}

void LineTables::Codes(const Machine& m, uint32_t (&codes)[9]) {
    uint32_t cell[15];
    for (int i = 0; i < 15; ++i) cell[i] = (m.Screen[i] > 9 ? 9u : m.Screen[i]) * kPow10[i / 3];
    for (int j = 0; j < 9; ++j) {
        uint32_t code = 0;
        for (int k = 0; k < 5; ++k) code += cell[k * 3 + LineTable[j][k]];
        codes[j] = code;
    }
}

void MarkWinsByTable(Machine& m, const LineTables& t) {
    for (auto& cell : m.WinCells) cell = 0;
    for (auto& line : m.WinLines) line = 0;
    uint32_t codes[9];
    LineTables::Codes(m, codes);
    for (int j = 0; j < m.Lines; ++j) {
        const uint8_t marks = t.Marks(codes[j]);
        if (marks == 0) continue;
        m.WinLines[j] = 1;
        for (int k = 0; k < 5; ++k)
            if (marks & 1u << k) m.WinCells[k * 3 + LineTable[j][k]] = 1;
    }
}

int32_t ScreenWinByTable(const Machine& m, const LineTables& t) {
    uint32_t codes[9];
    LineTables::Codes(m, codes);
    int32_t win = 0;
    for (int j = 0; j < m.Lines; ++j) win = WrapAdd(win, t.Pay(codes[j]));
    return win;
}

}  // namespace korvath::sim
