// The combination table: build, check, comb.tab reading and writing, start-up.
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "core/FileError.h"
#include "math/CombTable.h"
#include "math/ReelsMath.h"
#include "tests/math/Tables.h"

namespace korvath {
namespace {

namespace fs = std::filesystem;

// Checks the combination table through its whole life: building it, checking it, storing it in
// comb.tab and picking it up at start-up. Builds are held against the reference builder, file
// tests write into a temporary folder and read back, and start-up tests pass a Machine and a path
// to InitReelsMath. Many tests share the prefix table, which none of them changes; a test that
// needs damage alters a copy. Tables are compared as raw memory, so unused words count as much as
// pays and seeds.
bool SameTable(const CombTableData& a, const CombTableData& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void WriteBytes(const std::string& path, const void* data, size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Turns an IoError into its text. When nothing is thrown the result is "(no error)", which fails
// the comparison with an expected message, and an exception of another type passes through to the
// caller.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const IoError& e) {
        return e.what();
    }
    return "(no error)";
}

std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
}

// Searches the used records only and gives an index, not a pay; -1 means no record has this pay,
// so callers assert on the result before indexing with it.
int RecordOf(const CombTableData& t, int g, int32_t pay) {
    for (int r = 0; r < t.WinValueCount(g); ++r)
        if (t.Groups[g][r].WinValue == pay) return r;
    return -1;
}

// Where seed stands in group g: its record's pay, or -1.
int32_t PayHolding(const CombTableData& t, int g, int32_t seed) {
    for (int r = 0; r < t.WinValueCount(g); ++r) {
        const CombRecord& rec = t.Groups[g][r];
        // Stop at SeedCount: the words after it are zeros, and reading them would report seed 0 as
        // present in a record that merely lists few seeds.
        for (int s = 0; s < rec.SeedCount; ++s)
            if (rec.Seeds[s] == seed) return rec.WinValue;
    }
    return -1;
}

// Runs f with the file rights of an ordinary user. Root passes every file
// mode check, so as root f runs on a thread of its own whose file-system
// user is "nobody". Returns false when that cannot be arranged.
bool WithUserRights(const std::function<void()>& f) {
    if (::geteuid() != 0) {
        f();
        return true;
    }
    // ok is written by the thread and read after join, so it needs no lock. An exception must not
    // leave f on this path, as one escaping a std::thread ends the process.
    bool ok = false;
    // On Linux setfsuid changes the calling thread alone, so the rest of the process keeps root's
    // rights and nothing has to be put back when the thread ends.
    std::thread t([&] {
        ::setfsuid(65534);
        // setfsuid returns the previous user and reports no error, so the second call is what
        // shows whether the first one took effect.
        ok = ::setfsuid(65534) == 65534;
        if (ok) f();
    });
    t.join();
    return ok;
}

TEST(BuildCombTable, FastBuildEqualsTheStraightforwardOneOnAPrefix) {
    const auto reference = BuildCombTableReference(testing::kPrefixSeeds);
    EXPECT_TRUE(SameTable(*testing::PrefixTable(), *reference));
    // One worker or an odd number of workers give the same bytes.
    EXPECT_TRUE(SameTable(*BuildCombTableData({}, testing::kPrefixSeeds, 1), *reference));
    EXPECT_TRUE(SameTable(*BuildCombTableData({}, testing::kPrefixSeeds, 3), *reference));
    // So does every screen kernel this processor runs, the plain one always.
    for (ScreenKernel kernel : {ScreenKernel::Plain, ScreenKernel::Avx2, ScreenKernel::Avx512, ScreenKernel::Avx2Lookups,
                                ScreenKernel::Avx512Gathers}) {
        if (!KernelRuns(kernel)) {
            EXPECT_THROW(BuildCombTableData({}, 1000, 1, kCombMaxValues, kernel), std::invalid_argument);
            continue;
        }
        EXPECT_TRUE(SameTable(*BuildCombTableData({}, testing::kPrefixSeeds, 2, kCombMaxValues, kernel), *reference))
            << KernelName(kernel);
    }
}

TEST(BuildCombTable, FastBuildKeepsTheFirstPaysWhenTheTableFills) {
    // With room for 300 pays, 7 and 9 lines fill up part way through the
    // seeds, so pays first met in later seed ranges must be left out, seeds
    // and all, while 1 to 5 lines keep every pay.
    const auto reference = BuildCombTableReference(testing::kPrefixSeeds, 300);
    // These three counts prove that the limit of 300 really divides the groups; if it bit in none
    // or in all of them, the comparisons below would no longer cover both cases.
    ASSERT_EQ(reference->WinValueCount(3), 300);
    ASSERT_EQ(reference->WinValueCount(4), 300);
    ASSERT_LT(reference->WinValueCount(2), 300);
    EXPECT_TRUE(SameTable(*BuildCombTableData({}, testing::kPrefixSeeds, 0, 300), *reference));
    EXPECT_TRUE(SameTable(*BuildCombTableData({}, testing::kPrefixSeeds, 5, 300), *reference));
}

TEST(BuildCombTable, TinyRangesFillRecordsPartly) {
    const auto reference = BuildCombTableReference(1000);
    const auto fast = BuildCombTableData({}, 1000, 4);
    EXPECT_TRUE(SameTable(*fast, *reference));
    EXPECT_EQ(CheckCombTable(*fast), "");
}

TEST(BuildCombTable, FirstRecordsOfTheFullTable) {
    const CombTableData& t = *testing::FullTable().Table;
    for (int g = 0; g < kCombGroups; ++g) {
        EXPECT_EQ(t.Groups[g][0].WinValue, 0) << "group " << g;
        EXPECT_GE(t.WinValueCount(g), 1);
        EXPECT_LE(t.WinValueCount(g), kCombMaxValues);
    }
    // One line.
    const CombRecord& none = t.Groups[0][0];
    // Seed 3 is missing from the list because its one-line screen pays 10; the record for 10
    // begins with it.
    EXPECT_EQ(std::vector<int32_t>(none.Seeds, none.Seeds + 5), (std::vector<int32_t>{0, 1, 2, 4, 5}));
    const int ten = RecordOf(t, 0, 10);
    ASSERT_GE(ten, 0);
    EXPECT_EQ(t.Groups[0][ten].Seeds[0], 3);
    // Nine lines.
    EXPECT_EQ(PayHolding(t, 4, 0), 35);
    EXPECT_EQ(PayHolding(t, 4, 1), 35);
    EXPECT_EQ(PayHolding(t, 4, 2), 45);
    EXPECT_EQ(PayHolding(t, 4, 3), 10);
    EXPECT_EQ(PayHolding(t, 4, 4), 32);
    // Seeds 0 to 4 pay 35, 35, 45, 10 and 32 on nine lines, so 5 is the first that can pay
    // nothing.
    EXPECT_EQ(t.Groups[4][0].Seeds[0], 5);
    // A common pay lists 126 seeds; the rarest pays list fewer, then zeros.
    EXPECT_EQ(t.Groups[4][0].SeedCount, kCombMaxSeeds);
    int rare = 0;
    for (int r = 0; r < t.WinValueCount(4); ++r) {
        const CombRecord& rec = t.Groups[4][r];
        // A full record has no word after its last seed, so Seeds[SeedCount] may be read only when
        // the record is short.
        if (rec.SeedCount == kCombMaxSeeds) continue;
        ++rare;
        EXPECT_EQ(rec.Seeds[rec.SeedCount], 0);
    }
    EXPECT_GT(rare, 0);
    EXPECT_EQ(CheckCombTable(t), "");
}

TEST(InitReelsMath, FirstStartBuildsAndWritesCombTab) {
    const auto& full = testing::FullTable();
    EXPECT_EQ(full.LinesAfter, 9);
    EXPECT_EQ(full.RandSeedAfter, 123u);
    EXPECT_EQ(fs::file_size(full.Path), static_cast<uintmax_t>(kCombFileSize));
    EXPECT_EQ(Entries(fs::path(full.Path).parent_path().string()), std::vector<std::string>{"comb.tab"})
        << "no temporary file is left beside comb.tab";
    // The next start reads it back.
    Machine m;
    m.WinCells[4] = 1;
    InitReelsMath(m, full.Path);
    ASSERT_TRUE(m.CombTable);
    EXPECT_TRUE(SameTable(*m.CombTable, *full.Table));
    EXPECT_EQ(m.WinCells[4], 0);
    EXPECT_EQ(m.Lines, 1) << "loading leaves Lines alone";
}

TEST(InitReelsMath, SharedTableIsUsedAsItIs) {
    const std::string path = testing::TempDir() + "/comb.tab";
    Machine m;
    // The Machine already holds a table, so start-up must keep that same object; comparing the
    // pointers would expose even an identical copy. The win cells are cleared on this path as
    // well.
    m.CombTable = testing::PrefixTable();
    m.WinCells[0] = 1;
    InitReelsMath(m, path);
    EXPECT_EQ(m.CombTable.get(), testing::PrefixTable().get());
    EXPECT_EQ(m.WinCells[0], 0);
    EXPECT_FALSE(fs::exists(path)) << "nothing is built or written";
}

TEST(InitReelsMath, CancelledBuildLeavesNoFile) {
    const std::string dir = testing::TempDir();
    const std::string path = dir + "/comb.tab";
    Machine m;
    const auto caller = std::this_thread::get_id();
    int calls = 0;
    bool onCaller = true;
    // The callback agrees twice and refuses on its third call. A count of exactly 3 afterwards
    // shows the builder stops asking once it is told to stop.
    auto cancel = [&](double) {
        onCaller = onCaller && std::this_thread::get_id() == caller;
        return ++calls < 3;
    };
    EXPECT_THROW(InitReelsMath(m, path, cancel), BuildCancelled);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(onCaller) << "progress is reported on the calling thread";
    EXPECT_FALSE(m.CombTable);
    EXPECT_TRUE(Entries(dir).empty());
}

TEST(BuildCombTable, ProgressRisesToOne) {
    std::vector<double> seen;
    BuildCombTableData(
        [&](double f) {
            // seen has no lock, which relies on reports arriving one at a time. Equal neighbours
            // are allowed by is_sorted; only a step backwards fails.
            seen.push_back(f);
            return true;
        },
        4000000, 2);
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GE(seen.front(), 0.0);
    EXPECT_DOUBLE_EQ(seen.back(), 1.0);
}

class CombFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testing::TempDir();
        path = dir + "/comb.tab";
    }
    std::string dir, path;
};

TEST_F(CombFile, WrittenTableReadsBackTheSame) {
    WriteCombTable(path, *testing::PrefixTable());
    EXPECT_EQ(fs::file_size(path), static_cast<uintmax_t>(kCombFileSize));
    EXPECT_TRUE(SameTable(*LoadCombTable(path), *testing::PrefixTable()));
    // Writing again replaces the file whole.
    WriteCombTable(path, *testing::PrefixTable());
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"comb.tab"});
}

TEST_F(CombFile, WordsAreLittleEndian) {
    WriteCombTable(path, *testing::PrefixTable());
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes(kCombFileSize);
    in.read(reinterpret_cast<char*>(bytes.data()), kCombFileSize);
    for (int g = 0; g < kCombGroups; ++g) {
        // A group takes 1025 records of 512 bytes, 524800 in all, and the count record 1023 begins
        // 1023 * 512 = 523776 bytes into it. For group 1 that is byte 1048576, where the record's
        // first word, WinValue, holds the number of pays.
        const size_t at = static_cast<size_t>(g) * 524800 + 523776;
        const int32_t count = testing::PrefixTable()->WinValueCount(g);
        // Putting the word together byte by byte, lowest first, tests the file's order without
        // depending on the host's own.
        EXPECT_EQ(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24, count);
    }
}

TEST_F(CombFile, ShortFileIsReadBeyondItsEnd) {
    WriteBytes(path, testing::PrefixTable().get(), kCombFileSize - 1);
    const std::string error = ErrorOf([&] { LoadCombTable(path); });
    // rfind with position 0 can match only at the very start, so this asks whether the message
    // begins with the given text; whatever follows is left open.
    EXPECT_EQ(error.rfind(path + ": Read beyond end of file", 0), 0u) << error;
    Machine m;
    EXPECT_THROW(InitReelsMath(m, path), IoError);
    EXPECT_FALSE(m.CombTable) << "a short file is not replaced by a build";
    EXPECT_EQ(fs::file_size(path), static_cast<uintmax_t>(kCombFileSize - 1));
}

TEST_F(CombFile, BytesBeyondTheTableAreIgnored) {
    std::vector<char> bytes(kCombFileSize + 100, 'x');
    std::memcpy(bytes.data(), testing::PrefixTable().get(), kCombFileSize);
    WriteBytes(path, bytes.data(), bytes.size());
    EXPECT_TRUE(SameTable(*LoadCombTable(path), *testing::PrefixTable()));
}

TEST_F(CombFile, ReadOnlyFileLoads) {
    WriteCombTable(path, *testing::PrefixTable());
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    // The folder is closed to writing as well, so start-up has to manage without changing comb.tab
    // or putting a temporary file beside it.
    ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
    Machine m;
    // The outcome is kept in ran so that the folder is writable again before the test can skip or
    // fail.
    const bool ran = WithUserRights([&] { InitReelsMath(m, path); });
    ::chmod(dir.c_str(), 0755);
    if (!ran) GTEST_SKIP() << "cannot take the rights of an ordinary user";
    ASSERT_TRUE(m.CombTable);
    EXPECT_TRUE(SameTable(*m.CombTable, *testing::PrefixTable()));
}

TEST_F(CombFile, UnreadableFileIsReportedInPlainWords) {
    WriteCombTable(path, *testing::PrefixTable());
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    std::string error;
    if (!WithUserRights([&] { error = ErrorOf([&] { LoadCombTable(path); }); }))
        GTEST_SKIP() << "cannot take the rights of an ordinary user";
    EXPECT_EQ(error.rfind(path + ": File access denied.", 0), 0u) << error;
}

TEST_F(CombFile, FolderNamedCombTabIsReported) {
    fs::create_directory(path);
    Machine m;
    const std::string error = ErrorOf([&] { InitReelsMath(m, path); });
    EXPECT_EQ(error.rfind(path + ": It is a folder, not a file.", 0), 0u) << error;
}

TEST_F(CombFile, FailedWriteLeavesNothing) {
    const std::string missing = dir + "/no-such-folder/comb.tab";
    const std::string error = ErrorOf([&] { WriteCombTable(missing, *testing::PrefixTable()); });
    EXPECT_EQ(error.rfind(missing + ": File not found.", 0), 0u) << error;
    EXPECT_TRUE(Entries(dir).empty());
}

TEST(FileErrorText, CommonCasesInPlainWords) {
    const std::pair<int, const char*> cases[] = {
        {EACCES, "File access denied"}, {EPERM, "File access denied"}, {ENOSPC, "Disk full"},
        {EDQUOT, "Disk full"},          {EROFS, "The disk is write-protected"},
        {EISDIR, "It is a folder, not a file"},
    };
    for (const auto& [err, text] : cases) EXPECT_EQ(FileErrorText(err), text) << err;
}

// ---- damaged tables -----------------------------------------------------

struct Damage {
    const char* what;
    std::function<void(CombTableData&)> apply;
    const char* expected;  // the start of the fault's description
};

TEST(CheckCombTable, RefusesEveryKindOfDamage) {
    const CombTableData& good = *testing::PrefixTable();
    ASSERT_EQ(CheckCombTable(good), "");
    // Group 0 (one line): record 0 pays 0 with seeds 0 1 2 4 5 ..., the pay
    // 10 record begins with seed 3.
    const int ten = RecordOf(good, 0, 10);
    ASSERT_GT(ten, 0);
    const int count2 = good.WinValueCount(2);
    int partial = -1;  // a record of group 1 with fewer than 126 seeds
    for (int r = 0; r < good.WinValueCount(1) && partial < 0; ++r)
        if (good.Groups[1][r].SeedCount < kCombMaxSeeds) partial = r;
    ASSERT_GE(partial, 0);
    const std::string partialAt = "group 1 (3 lines), record " + std::to_string(partial);
    const std::string unusedAt = "group 2 (5 lines), record " + std::to_string(count2);

    // The rows aim at different rules. Swapping seeds 1 and 2 gives 0 2 1 and breaks the order,
    // while putting 3 in place of 2 gives 0 1 3 4, still rising, so only the pay of the screen
    // gives it away.
    const std::vector<Damage> cases = {
        {"no pays", [](CombTableData& t) { t.Groups[3][kCombCountRecord].WinValue = 0; },
         "group 3 (7 lines): the number of pays is 0, not within 1 to 1022"},
        {"too many pays", [](CombTableData& t) { t.Groups[4][kCombCountRecord].WinValue = 1023; },
         "group 4 (9 lines): the number of pays is 1023"},
        {"first pay not 0", [](CombTableData& t) { t.Groups[0][0].WinValue = 2; },
         "group 0 (1 line), record 0: the first pay is 2, not 0"},
        {"pays out of order",
         [](CombTableData& t) { std::swap(t.Groups[2][3], t.Groups[2][4]); },
         "group 2 (5 lines), record 4: the pay"},
        {"no seeds", [](CombTableData& t) { t.Groups[0][1].SeedCount = 0; },
         "group 0 (1 line), record 1: the number of seeds is 0, not within 1 to 126"},
        {"too many seeds", [](CombTableData& t) { t.Groups[0][1].SeedCount = 127; },
         "group 0 (1 line), record 1: the number of seeds is 127"},
        {"seeds out of order", [](CombTableData& t) { std::swap(t.Groups[0][0].Seeds[1], t.Groups[0][0].Seeds[2]); },
         "group 0 (1 line), record 0: seed 1 is not above the seed 2 before it"},
        {"negative seed", [](CombTableData& t) { t.Groups[0][0].Seeds[0] = -7; },
         "group 0 (1 line), record 0: seed -7 is outside 0 to 414748364"},
        {"seed whose screen pays another amount", [](CombTableData& t) { t.Groups[0][0].Seeds[2] = 3; },
         "group 0 (1 line), record 0: the screen of seed 3 pays 10, not 0"},
        // The screens are worked out on several threads: the fault named is
        // still the first in the table's order.
        {"two seeds whose screens pay other amounts",
         [&](CombTableData& t) {
             // Seed 3 pays 10 on nine lines and seed 0 pays 0 on one, so both records are wrong.
             // Group 0 comes first in the table and must be the one named, though its damage is
             // applied second.
             t.Groups[4][t.WinValueCount(4) - 1].Seeds[0] = 3;
             t.Groups[0][ten].Seeds[0] = 0;
         },
         "group 0 (1 line), record "},
        {"unused seed word", [&](CombTableData& t) {
             // The first word after the last seed; the record was chosen with fewer than 126
             // seeds, so this stays inside the array.
             CombRecord& rec = t.Groups[1][partial];
             rec.Seeds[rec.SeedCount] = 9;
         },
         nullptr},
        {"unused record", [&](CombTableData& t) { t.Groups[2][count2].WinValue = 40; }, nullptr},
        {"count record beyond its count", [](CombTableData& t) { t.Groups[3][kCombCountRecord].SeedCount = 1; },
         "group 3 (7 lines), record 1023: word 1 of an unused record is 1, not 0"},
        {"last record", [](CombTableData& t) { t.Groups[4][1024].Seeds[125] = 1; },
         "group 4 (9 lines), record 1024: word 127 of an unused record is 1, not 0"},
    };
    // Texts for the two rows whose expected is null, since their record numbers are known only at
    // run time. They are taken in turn, so they must stand in the same order as those rows.
    const std::string expectedLate[] = {partialAt + ": the unused seed word", unusedAt + ": word 0 of an unused record is 40"};
    int late = 0;
    // The table is over 2.6 million bytes, so it lives on the heap and one copy serves all cases.
    auto bad = std::make_unique<CombTableData>();
    for (const Damage& d : cases) {
        *bad = good;
        d.apply(*bad);
        // Read once per case, outside the loop over thread counts, or late would move on too far.
        const std::string expected = d.expected ? d.expected : expectedLate[late++];
        for (const unsigned threads : {1u, 4u}) {
            const std::string fault = CheckCombTable(*bad, threads);
            EXPECT_EQ(fault.rfind(expected, 0), 0u) << d.what << ", " << threads << " threads: " << fault;
        }
    }
}

TEST_F(CombFile, DamagedFileIsRefusedWithAdvice) {
    auto bad = std::make_unique<CombTableData>(*testing::PrefixTable());
    bad->Groups[0][0].Seeds[2] = 3;
    WriteCombTable(path, *bad);
    Machine m;
    const std::string error = ErrorOf([&] { InitReelsMath(m, path); });
    EXPECT_EQ(error.rfind(path + ": the combination table is damaged: group 0 (1 line), record 0", 0), 0u) << error;
    EXPECT_NE(error.find("Delete " + path + " to have it built again."), std::string::npos) << error;
    // Start-up neither keeps the damaged table nor builds another; replacing it is left to the
    // user, who must delete the file.
    EXPECT_FALSE(m.CombTable);
}

}  // namespace
}  // namespace korvath
