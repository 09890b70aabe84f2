#include "tools/sim/SeedScreens.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

#include "math/ReelsMathDetail.h"
#include "tools/sim/TableShortcuts.h"

namespace korvath::sim {

namespace {

static_assert(std::endian::native == std::endian::little, "the cells are unpacked a word at a time");

constexpr uint64_t kUsed = uint64_t{1} << 31;
constexpr uint64_t kLowHalves = 0x0F0F0F0F0F0F0F0Fu;

// Bit k of bits (k = 0..7) as byte k, 0 or 1: each byte keeps its own bit
// of the copies, and adding 7F carries it into bit 7 without leaving the byte.
uint64_t BitsAsBytes(uint32_t bits) {
    const uint64_t kept = (bits & 0xFFu) * 0x0101010101010101u & 0x8040201008040201u;
    return (kept + 0x7F7F7F7F7F7F7F7Fu) >> 7 & 0x0101010101010101u;
}

uint32_t Step(uint32_t seed) { return seed * 134775813u + 1u; }

int Records(const CombTableData& table, int group) { return std::clamp(table.WinValueCount(group), 0, kCombMaxValues); }
// PickSeed draws Random(SeedCount): seed 0 also when the count is 0.
int Seeds(const CombRecord& rec) { return std::clamp(rec.SeedCount, 1, kCombMaxSeeds); }

}  // namespace

SeedScreens::SeedScreens(std::shared_ptr<const CombTableData> table, int group, const TableShortcuts* shortcuts)
    : table_(std::move(table)), group_(group), lines_(2 * group + 1), shortcuts_(shortcuts) {
    uint32_t a = 1, c = 0;
    for (int i = 0; i < 15; ++i) a *= 134775813u, c = Step(c);
    for (uint32_t e = 0; e <= kMaxExtraDraws; ++e) {
        afterA_[e] = a;
        afterC_[e] = c;
        a *= 134775813u;
        c = Step(c);
    }

    const int records = Records(*table_, group_);
    uint32_t seeds = 0;
    for (int k = 0; k < records; ++k) seeds += static_cast<uint32_t>(Seeds(table_->Groups[group_][k]));
    const uint32_t capacity = std::bit_ceil(std::max<uint32_t>(seeds + seeds / 2, 2));
    shift_ = 32 - std::countr_zero(capacity);
    slots_ = std::make_unique<uint64_t[]>(capacity);
    for (int k = 0; k < records; ++k) {
        const CombRecord& rec = table_->Groups[group_][k];
        for (int i = 0; i < Seeds(rec); ++i) {
            const uint32_t seed = static_cast<uint32_t>(rec.Seeds[i]);
            uint32_t slot = Slot(seed, shift_);
            while (slots_[slot] & kUsed && slots_[slot] >> 32 != seed) slot = (slot + 1) & (capacity - 1);
            if (slots_[slot] & kUsed) continue;  // kept under its first record
            slots_[slot] = uint64_t{seed} << 32 | kUsed | static_cast<uint32_t>(k * kCombMaxSeeds + i);
            ++size_;
        }
    }
    made_ = std::make_unique<std::atomic<bool>[]>(static_cast<size_t>(std::max(records, 1)));
    // Left uninitialised: a record's pages are touched when it is made.
    screens_.reset(new Screen[static_cast<size_t>(std::max(records, 1)) * kCombMaxSeeds]);
}

void SeedScreens::MakeRecord(int record) const {
    const CombRecord& rec = table_->Groups[group_][record];
    Machine m;  // the machine's own screens
    m.Lines = lines_;
    m.Shortcuts = shortcuts_;
    for (int i = 0; i < Seeds(rec); ++i) {
        Screen& s = screens_[record * kCombMaxSeeds + i];
        const uint32_t seed = static_cast<uint32_t>(rec.Seeds[i]);
        m.RandSeed = seed;
        DrawReelSymbols(m);
        uint32_t extra = 0;
        for (uint32_t g = afterA_[0] * seed + afterC_[0]; g != m.RandSeed && extra <= kMaxExtraDraws; g = Step(g)) ++extra;
        if (extra > kMaxExtraDraws) {
            s.Marks = kLeft;
            continue;
        }
        MarkWins(m);
        uint64_t cells = 0;
        for (int cell = 0; cell < 15; ++cell) cells |= uint64_t{m.Screen[cell]} << (cell < 8 ? 8 * cell : 8 * (cell - 8) + 4);
        std::memcpy(s.Cells, &cells, 8);
        s.Marks = extra << 24;
        for (int cell = 0; cell < 15; ++cell) s.Marks |= uint32_t{m.WinCells[cell]} << cell;
        for (int line = 0; line < 9; ++line) s.Marks |= uint32_t{m.WinLines[line]} << (15 + line);
        s.Pay = ScreenWin(m);
        s.Open = shortcuts_ ? shortcuts_->OpenCells(m) : 0;
        s.Placed[0] = 0;  // no special
        for (int combo = 1; combo < kCombos; ++combo) s.Placed[combo] = kUnplaced;
    }
}

const SeedScreens::Screen* SeedScreens::Find(uint32_t seed) const {
    const uint32_t last = (1u << (32 - shift_)) - 1;
    uint32_t slot = Slot(seed, shift_);
    for (; slots_[slot] >> 32 != seed || !(slots_[slot] & kUsed); slot = (slot + 1) & last)
        if (!(slots_[slot] & kUsed)) return nullptr;
    const uint32_t at = static_cast<uint32_t>(slots_[slot] & (kUsed - 1));
    const int record = static_cast<int>(at / kCombMaxSeeds);
    if (!made_[record].load(std::memory_order_acquire)) {
        const std::lock_guard<std::mutex> lock(making_);
        if (!made_[record].load(std::memory_order_relaxed)) {
            MakeRecord(record);
            made_[record].store(true, std::memory_order_release);
        }
    }
    const Screen& s = screens_[at];
    return s.Marks == kLeft ? nullptr : &s;
}

void SeedScreens::Show(const Screen& s, Machine& m, KeptWin* win) {
    uint64_t cells;
    std::memcpy(&cells, s.Cells, 8);
    const uint64_t low = cells & kLowHalves, high = cells >> 4 & kLowHalves;
    std::memcpy(m.Screen, &low, 8);
    std::memcpy(m.Screen + 8, &high, 7);
    const uint64_t cells0 = BitsAsBytes(s.Marks), cells8 = BitsAsBytes(s.Marks >> 8 & 0x7F);
    const uint64_t lines0 = BitsAsBytes(s.Marks >> 15);
    std::memcpy(m.WinCells, &cells0, 8);
    std::memcpy(m.WinCells + 8, &cells8, 7);
    std::memcpy(m.WinLines, &lines0, 8);
    m.WinLines[8] = static_cast<uint8_t>(s.Marks >> 23 & 1);
    if (win) {
        win->Low = low;
        win->High = low >> 56 | high << 8;
        win->Pay = s.Pay;
        win->OpenLow = BitsAsBytes(s.Open) << 7;
        win->OpenHigh = BitsAsBytes(s.Open >> 7) << 7;
    }
}

bool SeedScreens::Draw(Machine& m, uint32_t seed, KeptWin* win) const {
    if (m.Lines != lines_) return false;
    const Screen* s = Find(seed);
    if (!s) return false;
    Show(*s, m, win);
    const uint32_t extra = s->Marks >> 24;
    m.RandSeed = afterA_[extra] * seed + afterC_[extra];
    return true;
}

bool SeedScreens::Make(Machine& m, uint32_t seed, uint8_t nines, uint8_t tens, KeptWin* win) const {
    if (m.Lines != lines_ || nines > kKeptSpecials || tens > kKeptSpecials) return false;
    const Screen* s = Find(seed);
    if (!s) return false;
    Show(*s, m, win);
    // The specials over the drawn cells, a byte each (none of them is a
    // special before).
    // The specials' cells, placed by the machine the first time (every
    // thread that does finds the same).
    std::atomic_ref<uint32_t> kept(const_cast<uint32_t&>(s->Placed[nines * (kKeptSpecials + 1) + tens]));
    uint32_t placed = kept.load(std::memory_order_relaxed);
    if (placed == kUnplaced) {
        const uint32_t generator = m.RandSeed;
        const uint32_t extra = s->Marks >> 24;
        m.RandSeed = afterA_[extra] * seed + afterC_[extra];
        PlaceSpecials(m, nines, tens);
        m.RandSeed = generator;
        placed = 0;
        for (int cell = 0; cell < 15; ++cell) {
            if (m.Screen[cell] == kSymbolBonus) placed |= 1u << cell;
            if (m.Screen[cell] == kSymbolFreeGames) placed |= 1u << (15 + cell);
        }
        kept.store(placed, std::memory_order_relaxed);
        return true;
    }
    const uint32_t at9 = placed & 0x7FFF, at10 = placed >> 15;
    uint64_t low, high = 0;
    std::memcpy(&low, m.Screen, 8);
    std::memcpy(&high, m.Screen + 8, 7);
    const uint64_t nine0 = BitsAsBytes(at9), nine8 = BitsAsBytes(at9 >> 8 & 0x7F);
    const uint64_t ten0 = BitsAsBytes(at10), ten8 = BitsAsBytes(at10 >> 8 & 0x7F);
    low = (low & ~((nine0 | ten0) * 0xFF)) | nine0 * kSymbolBonus | ten0 * kSymbolFreeGames;
    high = (high & ~((nine8 | ten8) * 0xFF)) | nine8 * kSymbolBonus | ten8 * kSymbolFreeGames;
    std::memcpy(m.Screen, &low, 8);
    std::memcpy(m.Screen + 8, &high, 7);
    return true;
}

}  // namespace korvath::sim
