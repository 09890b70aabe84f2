// comb.tab: ParseCombTable on tables that are nearly sound. Wrong sizes are
// refused at once, so the input mostly describes edits of a sound table that
// is built once at start from the first seeds: the checks deep inside the
// records are reached on every input.
//
// Input: byte 0 chooses the mode.
//   a multiple of 4: the rest is the file itself (it is never of the right
//     size within the length limit: the size checks).
//   otherwise: the rest is a list of edits of 9 bytes each
//     op, group, record (2 bytes), word, value (4 bytes, little-endian)
//   applied in turn to the image of the sound table.
// A refusal must say why, beginning with the file name; an accepted table
// must hold what the game relies on.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "math/CombTable.h"

using namespace korvath;

namespace {

const std::string kName = "fuzz/comb.tab";
constexpr int kSeedsKept = 5;

void Require(bool ok) {
    if (!ok) std::abort();
}

// The sound table's image; a few pays per group keep the check of a whole
// table quick.
const std::vector<uint8_t>& SoundImage() {
    static const std::vector<uint8_t> image = [] {
        const std::shared_ptr<CombTableData> table = BuildCombTableData({}, 4000, 0, 8);
        // Few seeds per pay too (a record may hold fewer than 126).
        for (auto& group : table->Groups)
            for (CombRecord& rec : group)
                if (rec.SeedCount > kSeedsKept) {
                    std::fill(rec.Seeds + kSeedsKept, rec.Seeds + rec.SeedCount, 0);
                    rec.SeedCount = kSeedsKept;
                }
        Require(CheckCombTable(*table).empty());
        const auto* bytes = reinterpret_cast<const uint8_t*>(table.get());
        return std::vector<uint8_t>(bytes, bytes + kCombFileSize);
    }();
    return image;
}

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

size_t WordAt(int group, int record, int word) {
    return ((static_cast<size_t>(group) * kCombRecords + static_cast<size_t>(record)) * kCombWords +
            static_cast<size_t>(word)) * 4;
}

uint32_t Get(const std::vector<uint8_t>& image, size_t at) { return Le32(image.data() + at); }
void Put(std::vector<uint8_t>& image, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) image[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// Applies one edit; returns the length the image is to have in the end.
size_t Apply(std::vector<uint8_t>& image, const uint8_t* e, size_t length) {
    const int op = e[0] % 8;
    const int group = e[1] % kCombGroups;
    const int record = (e[2] | e[3] << 8) % kCombRecords;
    const int word = e[4] % kCombWords;
    const uint32_t value = Le32(e + 5);
    const size_t at = WordAt(group, record, word);
    switch (op) {
        case 0: Put(image, at, value); break;
        case 1: Put(image, at, Get(image, at) + value); break;
        case 2: Put(image, at, Get(image, WordAt(group, static_cast<int>(value % kCombRecords), word))); break;
        case 3: {  // swap two words of the record
            const size_t other = WordAt(group, record, static_cast<int>(value % kCombWords));
            const uint32_t a = Get(image, at);
            Put(image, at, Get(image, other));
            Put(image, other, a);
            break;
        }
        case 4: Put(image, WordAt(group, kCombCountRecord, 0), value % (kCombMaxValues + 8)); break;
        case 5: Put(image, at, value % kCombSeedCount); break;
        case 6: return static_cast<size_t>(kCombFileSize) + static_cast<int16_t>(value);
        case 7: {  // copy a whole record from another one, of any group
            const int fromGroup = static_cast<int>(value % kCombGroups);
            const int from = static_cast<int>((value >> 8) % kCombRecords);
            std::memmove(image.data() + WordAt(group, record, 0), image.data() + WordAt(fromGroup, from, 0),
                         kCombWords * 4);
            break;
        }
    }
    return length;
}

// What the reels game relies on in a table it was given.
void RequireUsable(const CombTableData& t) {
    for (int g = 0; g < kCombGroups; ++g) {
        const int32_t count = t.WinValueCount(g);
        Require(count >= 1 && count <= kCombMaxValues);
        Require(t.Groups[g][0].WinValue == 0);
        for (int r = 0; r < count; ++r) {
            const CombRecord& rec = t.Groups[g][r];
            Require(r == 0 || rec.WinValue > t.Groups[g][r - 1].WinValue);
            Require(rec.SeedCount >= 1 && rec.SeedCount <= kCombMaxSeeds);
            for (int s = 0; s < rec.SeedCount; ++s)
                Require(rec.Seeds[s] >= 0 && static_cast<uint32_t>(rec.Seeds[s]) < kCombSeedCount);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SoundImage();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // One buffer for all inputs: a fresh table-sized block for each would
    // cost more than the check.
    static std::vector<uint8_t> image;
    bool sound = false;
    if (data[0] % 4 == 0) {
        image.assign(data + 1, data + size);
    } else {
        image.assign(SoundImage().begin(), SoundImage().end());
        size_t length = image.size();
        for (size_t at = 1; at + 9 <= size; at += 9) length = Apply(image, data + at, length);
        image.resize(length);
        sound = image == SoundImage();
    }
    std::shared_ptr<CombTableData> table;
    try {
        table = ParseCombTable(image, kName);
    } catch (const IoError& e) {
        const std::string text = e.what();
        if (text.size() <= kName.size() + 2 || text.compare(0, kName.size() + 2, kName + ": ") != 0) std::abort();
        Require(!sound);
        return 0;
    }
    Require(table != nullptr);
    Require(std::memcmp(table.get(), image.data(), kCombFileSize) == 0);
    RequireUsable(*table);
    return 0;
}
