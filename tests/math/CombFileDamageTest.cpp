// comb.tab damaged on the storage: the real full table written to a file
// with one fault each (cut short, single bit errors in every kind of word,
// fields out of range behind otherwise sound data) is refused by
// LoadCombTable with an IoError that begins with the path and names the
// group, the record and the fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "math/CombTable.h"
#include "math/ReelsMath.h"
#include "tests/math/Tables.h"
#include "tests/support/SharedCombTable.h"

namespace korvath {
namespace {

// Byte offset of word w of record r of group g in comb.tab.
size_t WordAt(int g, int r, int w) {
    return ((static_cast<size_t>(g) * kCombRecords + static_cast<size_t>(r)) * kCombWords + static_cast<size_t>(w)) * 4;
}

class TableImage {
public:
    explicit TableImage(const CombTableData& table) : bytes_(sizeof table) {
        std::memcpy(bytes_.data(), &table, sizeof table);
    }
    int32_t Get(int g, int r, int w) const {
        int32_t v;
        std::memcpy(&v, bytes_.data() + WordAt(g, r, w), 4);
        return v;
    }
    void Set(int g, int r, int w, int32_t v) { std::memcpy(bytes_.data() + WordAt(g, r, w), &v, 4); }
    void Flip(int g, int r, int w, int bit) { Set(g, r, w, static_cast<int32_t>(static_cast<uint32_t>(Get(g, r, w)) ^ (1u << bit))); }
    std::vector<uint8_t>& bytes() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

struct FileFault {
    const char* what;
    std::function<void(TableImage&)> apply;
    std::string expected;  // follows "PATH: " in the error
};

std::string Group(int g) {
    return "the combination table is damaged: group " + std::to_string(g) + " (" + std::to_string(2 * g + 1) +
           (g == 0 ? " line)" : " lines)");
}
std::string Record(int g, int r) { return Group(g) + ", record " + std::to_string(r); }

TEST(CombFileDamage, EveryDamagedFileIsRefusedByPathAndFault) {
    const CombTableData& t = *test::SharedCombTable();
    ASSERT_EQ(CheckCombTable(t), "");
    const TableImage good(t);
    const int count0 = t.WinValueCount(0), count1 = t.WinValueCount(1), count2 = t.WinValueCount(2), count4 = t.WinValueCount(4);
    ASSERT_GE(count0, 20);
    ASSERT_LT(count1, kCombMaxValues) << "one more pay must still be a count in range";

    // A record of group 1 with fewer than 126 seeds, for its unused words.
    int partial = -1;
    for (int r = t.WinValueCount(1) - 1; r > 0 && partial < 0; --r)
        if (t.Groups[1][r].SeedCount < kCombMaxSeeds) partial = r;
    ASSERT_GT(partial, 0);
    const int partialCount = t.Groups[1][partial].SeedCount;

    // A seed of another nine-line pay, above the 125th seed of the pay-0
    // record, that can stand last in that record in order.
    const CombRecord& none4 = t.Groups[4][0];
    ASSERT_EQ(none4.SeedCount, kCombMaxSeeds);
    int32_t stranger = -1;
    for (int r = 1; r < count4; ++r)
        for (int s = 0; s < t.Groups[4][r].SeedCount; ++s) stranger = std::max(stranger, t.Groups[4][r].Seeds[s]);
    ASSERT_GT(stranger, none4.Seeds[kCombMaxSeeds - 2]);
    int32_t strangerPays[kCombGroups];
    SeedPays(static_cast<uint32_t>(stranger), strangerPays);

    const int32_t pay6 = t.Groups[3][6].WinValue;
    const int32_t seed0of3 = t.Groups[0][3].Seeds[0];
    const std::string read = "Read beyond end of file. The file is shorter than a combination table";
    auto cut = [](size_t length) { return [=](TableImage& i) { i.bytes().resize(length); }; };
    const std::vector<FileFault> cases = {
        // Cut short.
        {"empty", cut(0), read},
        {"one byte", cut(1), read},
        {"one group", cut(WordAt(1, 0, 0)), read},
        {"half and three bytes", cut(kCombFileSize / 2 + 3), read},
        {"a word short", cut(kCombFileSize - 4), read},
        {"a byte short", cut(kCombFileSize - 1), read},
        // Single bit errors.
        {"count's sign bit", [](TableImage& i) { i.Flip(0, kCombCountRecord, 0, 31); },
         Group(0) + ": the number of pays is " + std::to_string(static_cast<int32_t>(0x80000000u | unsigned(count0))) +
             ", not within 1 to 1022"},
        {"count bit 10", [](TableImage& i) { i.Flip(2, kCombCountRecord, 0, 10); },
         Group(2) + ": the number of pays is " + std::to_string(count2 ^ 1024) + ", not within 1 to 1022"},
        {"count's lowest bit", [](TableImage& i) { i.Flip(1, kCombCountRecord, 0, 0); },
         count1 % 2 == 0
             ? Record(1, count1) + ": the pay 0 is not above the pay " +
                   std::to_string(t.Groups[1][count1 - 1].WinValue) + " of the record before it"
             : Record(1, count1 - 1) + ": word 0 of an unused record is " +
                   std::to_string(t.Groups[1][count1 - 1].WinValue) + ", not 0"},
        {"pay bit 20", [](TableImage& i) { i.Flip(1, 5, 0, 20); }, Record(1, 5) + ": the screen of seed "},
        {"seed count bit 8", [](TableImage& i) { i.Flip(3, 2, 1, 8); },
         Record(3, 2) + ": the number of seeds is " + std::to_string(kCombMaxSeeds ^ 256) + ", not within 1 to 126"},
        {"seed's lowest bit", [](TableImage& i) { i.Flip(0, 0, 2 + 3, 0); },
         Record(0, 0) + ": seed 5 is not above the seed 5 before it"},
        {"seed bit 30", [](TableImage& i) { i.Flip(0, 3, 2, 30); },
         Record(0, 3) + ": seed " + std::to_string(seed0of3 ^ (1 << 30)) + " is outside 0 to 414748364"},
        {"unused seed word", [&](TableImage& i) { i.Flip(1, partial, 2 + partialCount, 4); },
         Record(1, partial) + ": the unused seed word " + std::to_string(partialCount) + " is 16, not 0"},
        {"unused record", [&](TableImage& i) { i.Flip(2, count2 + 3, 60, 1); },
         Record(2, count2 + 3) + ": word 60 of an unused record is 2, not 0"},
        {"count record's second word", [](TableImage& i) { i.Flip(1, kCombCountRecord, 1, 0); },
         Record(1, kCombCountRecord) + ": word 1 of an unused record is 1, not 0"},
        // Fields out of range.
        {"no pays", [](TableImage& i) { i.Set(3, kCombCountRecord, 0, 0); },
         Group(3) + ": the number of pays is 0, not within 1 to 1022"},
        {"1023 pays", [](TableImage& i) { i.Set(1, kCombCountRecord, 0, 1023); },
         Group(1) + ": the number of pays is 1023, not within 1 to 1022"},
        {"-1 pays", [](TableImage& i) { i.Set(0, kCombCountRecord, 0, -1); },
         Group(0) + ": the number of pays is -1, not within 1 to 1022"},
        {"first pay not 0", [](TableImage& i) { i.Set(2, 0, 0, 1); }, Record(2, 0) + ": the first pay is 1, not 0"},
        {"pays out of order",
         [](TableImage& i) {
             for (int w = 0; w < kCombWords; ++w) {
                 const int32_t a = i.Get(3, 5, w);
                 i.Set(3, 5, w, i.Get(3, 6, w));
                 i.Set(3, 6, w, a);
             }
         },
         Record(3, 6) + ": the pay " + std::to_string(t.Groups[3][5].WinValue) + " is not above the pay " +
             std::to_string(pay6) + " of the record before it"},
        {"duplicate pay", [&](TableImage& i) { i.Set(0, 9, 0, t.Groups[0][8].WinValue); },
         Record(0, 9) + ": the pay " + std::to_string(t.Groups[0][8].WinValue) + " is not above the pay " +
             std::to_string(t.Groups[0][8].WinValue) + " of the record before it"},
        {"no seeds", [](TableImage& i) { i.Set(2, 1, 1, 0); },
         Record(2, 1) + ": the number of seeds is 0, not within 1 to 126"},
        {"127 seeds", [](TableImage& i) { i.Set(2, 1, 1, 127); },
         Record(2, 1) + ": the number of seeds is 127, not within 1 to 126"},
        {"seed just beyond the last", [](TableImage& i) { i.Set(2, 0, 2 + 125, 414748365); },
         Record(2, 0) + ": seed 414748365 is outside 0 to 414748364"},
        {"largest seed", [](TableImage& i) { i.Set(1, 0, 2 + 125, INT32_MAX); },
         Record(1, 0) + ": seed 2147483647 is outside 0 to 414748364"},
        {"seed of another pay", [&](TableImage& i) { i.Set(4, 0, 2 + 125, stranger); },
         Record(4, 0) + ": the screen of seed " + std::to_string(stranger) + " pays " + std::to_string(strangerPays[4]) +
             ", not 0"},
    };

    const std::string path = testing::TempDir() + "/comb.tab";
    for (const FileFault& f : cases) {
        TableImage image = good;
        f.apply(image);
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(image.bytes().data()),
                      static_cast<std::streamsize>(image.bytes().size()));
        }
        std::string error = "(no error)";
        try {
            LoadCombTable(path);
        } catch (const IoError& e) {
            error = e.what();
        }
        EXPECT_EQ(error.rfind(path + ": " + f.expected, 0), 0u) << f.what << ":\n  " << error;
        if (f.expected != read) {
            EXPECT_NE(error.find(". Delete " + path + " to have it built again."), std::string::npos)
                << f.what << ": " << error;
        }
    }
}

}  // namespace
}  // namespace korvath
