// The combination table: fast parallel build, the plain reference build, the
// check of a loaded table, and reading and writing comb.tab.
#include "math/CombTable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "core/FileError.h"
#include "core/RegularFile.h"
#include "core/WorkerPool.h"
#include "math/FastScreen.h"
#include "math/ReelsMathDetail.h"

namespace korvath {

static_assert(std::endian::native == std::endian::little,
              "comb.tab holds little-endian words; this build reads and writes the table as one image");

namespace {

// ---- per-range collection ----------------------------------------------

// What one seed range found for one group: its pays in the order of their
// first occurrence in the range, and the lowest (at most 126) seeds of each.
struct RangeGroup {
    std::vector<int32_t> Pays;
    std::vector<uint8_t> Counts;
    std::vector<int32_t> Seeds;  // Counts[i] seeds of Pays[i], one pay after another
};
struct RangeResult {
    RangeGroup Groups[kCombGroups];
};

// One bit per group and pay, all five groups in one small bit set (it stays
// in the nearest cache).
class PayBits {
public:
    PayBits() {
        size_t bits = 0;
        for (int g = 0; g < kCombGroups; ++g) {
            base_[g] = static_cast<uint32_t>(bits);
            bits += (static_cast<size_t>(MaxScreenPay(g)) + 32) / 32 * 32;  // each group from a whole word
        }
        words_.assign(bits / 32 + 1, 0);
    }
    void Set(int g, int32_t pay) {
        const uint32_t bit = base_[g] + static_cast<uint32_t>(pay);
        words_[bit >> 5] |= uint32_t{1} << (bit & 31);
    }
    void CopyFrom(const PayBits& other) { std::copy(other.words_.begin(), other.words_.end(), words_.begin()); }

    bool Test(int g, int32_t pay) const {
        const uint32_t bit = base_[g] + static_cast<uint32_t>(pay);
        return words_[bit >> 5] >> (bit & 31) & 1;
    }

    // The bits as the screen kernels test them.
    PayFilter Filter() const {
        PayFilter f{words_.data(), {}};
        std::copy(base_, base_ + kCombGroups, f.Base);
        return f;
    }

private:
    uint32_t base_[kCombGroups];
    std::vector<uint32_t> words_;
};

// A worker's collector for all five groups over one range at a time. A pay
// is skipped once it needs no more seeds: its 126 seeds are in, in this range
// or in the ranges merged before it started, or the table is full without it.
// The screen kernel tests the bits of whole blocks; only the seeds with a
// clear bit come here, and go to the slots of their pays.
class RangeCollector {
public:
    static constexpr uint16_t kUnseen = 0xFFFF;

    RangeCollector() {
        for (int g = 0; g < kCombGroups; ++g) {
            groups_[g].Code.assign(static_cast<size_t>(MaxScreenPay(g)) + 1, kUnseen);
            groups_[g].Slots.reserve(1024);
        }
    }

    // Starts a range with the pays that need no more seeds.
    void StartRange(const PayBits& settled) { full_.CopyFrom(settled); }

    // The pays that need no more seeds in this range; the bits only ever
    // get set while the range is collected.
    PayFilter Filter() const { return full_.Filter(); }

    // The block's seeds named in `clear` (bit i: seed first + i), in order.
    void Add(const BlockPays& block, uint32_t clear, int32_t first) {
        while (clear) {
            const int i = std::countr_zero(clear);
            clear &= clear - 1;
            for (int g = 0; g < kCombGroups; ++g) {
                const int32_t pay = block.Pay[g][i];
                if (!full_.Test(g, pay)) AddSeed(g, pay, first + i);
            }
        }
    }

    // Hands the range's findings over and makes the collector empty again.
    void TakeInto(RangeResult& out) {
        for (int g = 0; g < kCombGroups; ++g) {
            Group& group = groups_[g];
            RangeGroup& found = out.Groups[g];
            found.Pays.reserve(group.Slots.size());
            found.Counts.reserve(group.Slots.size());
            for (const Slot& s : group.Slots) {
                found.Pays.push_back(s.Pay);
                found.Counts.push_back(s.Count);
                found.Seeds.insert(found.Seeds.end(), s.Seeds, s.Seeds + s.Count);
                group.Code[static_cast<size_t>(s.Pay)] = kUnseen;
            }
            group.Slots.clear();
        }
    }

private:
    struct Slot {
        int32_t Pay;
        uint8_t Count;
        int32_t Seeds[kCombMaxSeeds];
    };
    struct Group {
        std::vector<uint16_t> Code;  // pay -> slot, or kUnseen
        std::vector<Slot> Slots;     // in order of first occurrence
    };

    [[gnu::noinline]] void AddSeed(int g, int32_t pay, int32_t seed) {
        Group& group = groups_[g];
        uint16_t slot = group.Code[static_cast<size_t>(pay)];
        if (slot == kUnseen) {
            slot = static_cast<uint16_t>(group.Slots.size());
            group.Slots.push_back({pay, 0, {}});  // a new pay: rare, at most once per pay and range
            group.Code[static_cast<size_t>(pay)] = slot;
        }
        Slot& s = group.Slots[slot];
        s.Seeds[s.Count++] = seed;
        if (s.Count == kCombMaxSeeds) {
            full_.Set(g, pay);
        }
    }

    PayBits full_;
    Group groups_[kCombGroups];
};

// The table being assembled from the ranges, taken strictly in seed order.
class TableMerger {
public:
    explicit TableMerger(size_t maxValues) : maxValues_(maxValues) {
        for (int g = 0; g < kCombGroups; ++g)
            index_[g].assign(static_cast<size_t>(MaxScreenPay(g)) + 1, -1);
    }

    void Merge(const RangeResult& range) {
        for (int g = 0; g < kCombGroups; ++g) MergeGroup(g, range.Groups[g]);
    }

    // The pays that later ranges need not collect any more.
    const PayBits& Settled() const { return settled_; }

    std::shared_ptr<CombTableData> Finish() const {
        auto table = std::make_shared<CombTableData>();
        for (int g = 0; g < kCombGroups; ++g) {
            const auto& recs = records_[g];
            std::vector<size_t> order(recs.size());
            for (size_t i = 0; i < order.size(); ++i) order[i] = i;
            std::sort(order.begin(), order.end(),
                      [&](size_t a, size_t b) { return recs[a].WinValue < recs[b].WinValue; });
            for (size_t r = 0; r < order.size(); ++r) table->Groups[g][r] = recs[order[r]];
            table->Groups[g][kCombCountRecord].WinValue = static_cast<int32_t>(recs.size());
        }
        return table;
    }

private:
    void MergeGroup(int g, const RangeGroup& found) {
        auto& recs = records_[g];
        auto& index = index_[g];
        size_t next = 0;
        for (size_t i = 0; i < found.Pays.size(); ++i) {
            const int32_t pay = found.Pays[i];
            const int count = found.Counts[i];
            const int32_t* seeds = &found.Seeds[next];
            next += static_cast<size_t>(count);
            int slot = index[pay];
            if (slot < 0) {
                // A pay met for the first time; kept only while there is room.
                if (recs.size() == maxValues_) {
                    settled_.Set(g, pay);
                    continue;
                }
                slot = static_cast<int>(recs.size());
                index[pay] = slot;
                CombRecord rec{};
                rec.WinValue = pay;
                recs.push_back(rec);
            }
            CombRecord& rec = recs[static_cast<size_t>(slot)];
            const int take = std::min(count, kCombMaxSeeds - rec.SeedCount);
            std::copy(seeds, seeds + take, rec.Seeds + rec.SeedCount);
            rec.SeedCount += take;
            if (rec.SeedCount == kCombMaxSeeds) settled_.Set(g, pay);
        }
    }

    size_t maxValues_;  // different pays kept per group
    PayBits settled_;   // pays that need no more seeds
    std::vector<CombRecord> records_[kCombGroups];  // in order of first occurrence
    std::vector<int32_t> index_[kCombGroups];       // pay -> record, -1 none
};

// Runs the workers over the seed ranges and merges their results in order
// on the calling thread, which also reports progress.
class ParallelBuild {
public:
    ParallelBuild(uint32_t seedLimit, unsigned threads, int maxValues, ScreenKernel kernel)
        : seedLimit_(seedLimit), maxValues_(static_cast<size_t>(maxValues)), kernel_(kernel) {
        threads_ = WorkerThreads(static_cast<int>(threads));
        const uint64_t perThread = seedLimit / (static_cast<uint64_t>(threads_) * 8) + 1;
        const uint32_t rangeSize = static_cast<uint32_t>(std::clamp<uint64_t>(perThread, 1u << 16, 1u << 20));
        // The last seeds, a range per worker, go in ranges of an eighth: the
        // workers run out of work at nearly the same moment, so that none
        // waits long for the last one (a whole range takes some 16 ms).
        const uint64_t tail = std::min<uint64_t>(seedLimit, static_cast<uint64_t>(rangeSize) * threads_);
        const uint32_t tailSize = std::max(rangeSize / 8, 1u << 13);
        for (uint64_t at = 0; at < seedLimit;) {
            starts_.push_back(static_cast<uint32_t>(at));
            at += at < seedLimit - tail ? rangeSize : tailSize;
        }
        starts_.push_back(seedLimit);
        ranges_ = static_cast<uint32_t>(starts_.size() - 1);
        results_.resize(ranges_);
        collectors_.resize(threads_);
    }

    std::shared_ptr<CombTableData> Run(const BuildProgressFn& progress) {
        LinePays();  // made once, before the workers need it
        TableMerger merger(maxValues_);
        uint32_t merged = 0;
        WorkerOptions options;
        options.MonitorEvery = std::chrono::milliseconds(50);
        options.Monitor = [&] {
            std::vector<std::unique_ptr<RangeResult>> ready;
            {
                std::lock_guard lock(mutex_);
                while (merged < ranges_ && results_[merged]) ready.push_back(std::move(results_[merged++]));
            }
            for (const auto& r : ready) merger.Merge(*r);
            if (!ready.empty()) {
                std::lock_guard lock(mutex_);
                settled_.CopyFrom(merger.Settled());
            }
            if (progress) {
                const double done = static_cast<double>(seedsDone_.load()) / std::max<uint32_t>(seedLimit_, 1);
                if (!progress(std::min(done, 1.0))) {
                    stop_ = true;  // the ranges being collected end early
                    return false;
                }
            }
            return true;
        };
        if (!RunWorkers(ranges_, threads_, [this](size_t range, unsigned worker) { Collect(range, worker); },
                        options))
            throw BuildCancelled();
        return merger.Finish();
    }

private:
    void Collect(size_t range, unsigned worker) {
        try {
            const LinePayTable& lines = LinePays();
            BlockPays pays;
            auto& slot = collectors_[worker];
            if (!slot) slot = std::make_unique<RangeCollector>();
            RangeCollector& collector = *slot;
            {
                std::lock_guard lock(mutex_);
                collector.StartRange(settled_);
            }
            const uint32_t first = starts_[range];
            const uint32_t end = starts_[range + 1];
            for (uint32_t block = first; block < end && !stop_; block += 1u << 16) {
                const uint32_t blockEnd = std::min<uint64_t>(static_cast<uint64_t>(block) + (1u << 16), end);
                uint32_t seed = block;
                for (; seed < blockEnd; seed += kPayBlock) {
                    // The last block of the seeds may be short: its lanes
                    // past the end are computed and dropped.
                    const uint32_t clear = ScreenPaysBlock(kernel_, lines, seed, collector.Filter(), pays);
                    const uint32_t lanes = std::min<uint32_t>(blockEnd - seed, kPayBlock);
                    const uint32_t keep = lanes == 32 ? ~0u : (1u << lanes) - 1;
                    collector.Add(pays, clear & keep, static_cast<int32_t>(seed));
                }
                seedsDone_ += blockEnd - block;
            }
            if (stop_) return;  // cancelled: the range is incomplete
            auto result = std::make_unique<RangeResult>();
            collector.TakeInto(*result);
            std::lock_guard lock(mutex_);
            results_[range] = std::move(result);
        } catch (...) {
            stop_ = true;  // the other ranges being collected end early too
            throw;
        }
    }

    uint32_t seedLimit_;
    size_t maxValues_;
    ScreenKernel kernel_;
    unsigned threads_;
    std::vector<uint32_t> starts_;  // range r holds seeds starts_[r] .. starts_[r + 1] - 1
    uint32_t ranges_;
    std::vector<std::unique_ptr<RangeResult>> results_;
    std::vector<std::unique_ptr<RangeCollector>> collectors_;  // one per worker, made by it
    std::atomic<uint64_t> seedsDone_{0};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;  // guards results_ and settled_
    PayBits settled_;   // a copy of the merger's, for workers starting a range
};

// ---- files -------------------------------------------------------------

[[noreturn]] void FileError(const std::string& path, int err, const char* advice) {
    throw IoError(path + ": " + FileErrorText(err) + ". " + advice);
}

constexpr const char* kReadAdvice = "Let the machine read the file, or delete it to have it built again.";
constexpr const char* kWriteAdvice =
    "The table could not be saved; make room on the disk or let the machine write to the folder, then start "
    "the machine again.";

}  // namespace

void SeedPays(uint32_t seed, int32_t pays[kCombGroups]) { ScreenPays(LinePays(), seed, pays); }

std::shared_ptr<CombTableData> BuildCombTableData(const BuildProgressFn& progress, uint32_t seedLimit,
                                                  unsigned threads, int maxValues, ScreenKernel kernel) {
    if (!KernelRuns(kernel))
        throw std::invalid_argument(std::string("the ") + KernelName(kernel) + " screen kernel does not run here");
    ParallelBuild build(seedLimit, threads, std::clamp(maxValues, 1, kCombMaxValues), kernel);
    return build.Run(progress);
}

std::shared_ptr<CombTableData> BuildCombTableReference(uint32_t seedLimit, int maxValues) {
    maxValues = std::clamp(maxValues, 1, kCombMaxValues);
    auto table = std::make_shared<CombTableData>();
    auto work = std::make_unique<CombTableData>();
    Machine m;
    for (int g = 0; g < kCombGroups; ++g) {
        m.Lines = 2 * g + 1;
        CombRecord* recs = work->Groups[g];
        int32_t count = 0;
        for (uint32_t seed = 0; seed < seedLimit; ++seed) {
            GenerateScreen(m, static_cast<int32_t>(seed), 0, 0);
            const int32_t w = ScreenWin(m);
            int32_t r = 0;
            while (r < count && recs[r].WinValue != w) ++r;
            if (r == count) {
                if (count == maxValues) continue;
                recs[count++].WinValue = w;
            }
            if (recs[r].SeedCount < kCombMaxSeeds) recs[r].Seeds[recs[r].SeedCount++] = static_cast<int32_t>(seed);
        }
        // Copy out by repeated search for the smallest pay left; a record
        // once copied is marked with a pay no screen can have.
        for (int32_t out = 0; out < count; ++out) {
            int32_t best = 0;
            for (int32_t r = 1; r < count; ++r)
                if (recs[r].WinValue < recs[best].WinValue) best = r;
            table->Groups[g][out] = recs[best];
            recs[best].WinValue = 999999;
        }
        table->Groups[g][kCombCountRecord].WinValue = count;
    }
    return table;
}

void BuildCombTable(Machine& m, const BuildProgressFn& progress) {
    m.CombTable = BuildCombTableData(progress);
    m.Lines = 9;
}

namespace {

// Where StoredPays keeps the pay of seed s of record r of group g.
size_t StoredIndex(int g, int r, int s) { return (static_cast<size_t>(g) * kCombRecords + r) * kCombMaxSeeds + s; }

// The pays of the screens of the stored seeds, for their own group, worked
// out on up to `threads` threads (0: every usable core, at most 8): every
// seed the check below comes to, in a record it reads (within its group's
// pay count, a seed count within 1..126) and within the seed range. The
// screens are nearly all the check's work, and each stands alone.
std::vector<int32_t> StoredPays(const CombTableData& table, const LinePayTable& lines, unsigned threads) {
    std::vector<int32_t> pays(StoredIndex(kCombGroups, 0, 0), 0);
    constexpr int kRecordsPerJob = 64;
    constexpr int kJobsPerGroup = (kCombRecords + kRecordsPerJob - 1) / kRecordsPerJob;
    RunWorkers(kCombGroups * kJobsPerGroup, WorkerThreads(static_cast<int>(threads), 8), [&](size_t job, unsigned) {
        const int g = static_cast<int>(job / kJobsPerGroup);
        const int count = std::clamp(table.WinValueCount(g), 0, kCombMaxValues);
        const int first = static_cast<int>(job % kJobsPerGroup) * kRecordsPerJob;
        for (int r = first; r < std::min(first + kRecordsPerJob, count); ++r) {
            const CombRecord& rec = table.Groups[g][r];
            if (rec.SeedCount < 1 || rec.SeedCount > kCombMaxSeeds) continue;
            for (int s = 0; s < rec.SeedCount; ++s) {
                const int32_t seed = rec.Seeds[s];
                if (seed < 0 || static_cast<uint32_t>(seed) >= kCombSeedCount) break;
                int32_t all[kCombGroups];
                ScreenPays(lines, static_cast<uint32_t>(seed), all);
                pays[StoredIndex(g, r, s)] = all[g];
            }
        }
    });
    return pays;
}

}  // namespace

std::string CheckCombTable(const CombTableData& table, unsigned threads) {
    const LinePayTable& lines = LinePays();
    const std::vector<int32_t> stored = StoredPays(table, lines, threads);
    for (int g = 0; g < kCombGroups; ++g) {
        const std::string group =
            "group " + std::to_string(g) + " (" + std::to_string(2 * g + 1) + (g == 0 ? " line)" : " lines)");
        const CombRecord* recs = table.Groups[g];
        const int32_t count = table.WinValueCount(g);
        if (count < 1 || count > kCombMaxValues)
            return group + ": the number of pays is " + std::to_string(count) + ", not within 1 to 1022";
        for (int r = 0; r < kCombRecords; ++r) {
            // Named only for a fault: the check runs over every record at start-up.
            const auto where = [&] { return group + ", record " + std::to_string(r); };
            const CombRecord& rec = recs[r];
            const int32_t* words = &rec.WinValue;
            if (r >= count) {
                // Most of the table is unused records: one comparison each,
                // the word search only for a faulty one.
                static constexpr int32_t kZeroWords[kCombWords] = {};
                const int first = r == kCombCountRecord ? 1 : 0;
                if (std::memcmp(words + first, kZeroWords, sizeof(int32_t) * (kCombWords - first)) == 0) continue;
                for (int w = first; w < kCombWords; ++w)
                    if (words[w] != 0)
                        return where() + ": word " + std::to_string(w) + " of an unused record is " +
                               std::to_string(words[w]) + ", not 0";
                continue;
            }
            if (r == 0 && rec.WinValue != 0)
                return where() + ": the first pay is " + std::to_string(rec.WinValue) + ", not 0";
            if (r > 0 && rec.WinValue <= recs[r - 1].WinValue)
                return where() + ": the pay " + std::to_string(rec.WinValue) + " is not above the pay " +
                       std::to_string(recs[r - 1].WinValue) + " of the record before it";
            if (rec.SeedCount < 1 || rec.SeedCount > kCombMaxSeeds)
                return where() + ": the number of seeds is " + std::to_string(rec.SeedCount) +
                       ", not within 1 to 126";
            for (int s = 0; s < rec.SeedCount; ++s) {
                const int32_t seed = rec.Seeds[s];
                if (seed < 0 || static_cast<uint32_t>(seed) >= kCombSeedCount)
                    return where() + ": seed " + std::to_string(seed) + " is outside 0 to 414748364";
                if (s > 0 && seed <= rec.Seeds[s - 1])
                    return where() + ": seed " + std::to_string(seed) + " is not above the seed " +
                           std::to_string(rec.Seeds[s - 1]) + " before it";
                const int32_t pay = stored[StoredIndex(g, r, s)];
                if (pay != rec.WinValue)
                    return where() + ": the screen of seed " + std::to_string(seed) + " pays " +
                           std::to_string(pay) + ", not " + std::to_string(rec.WinValue);
            }
            for (int s = rec.SeedCount; s < kCombMaxSeeds; ++s)
                if (rec.Seeds[s] != 0)
                    return where() + ": the unused seed word " + std::to_string(s) + " is " +
                           std::to_string(rec.Seeds[s]) + ", not 0";
        }
    }
    return {};
}

std::shared_ptr<CombTableData> LoadCombTable(const std::string& path) {
    std::vector<uint8_t> bytes;
    FileFault fault;
    if (!ReadRegularFileStart(path, static_cast<size_t>(kCombFileSize), bytes, fault))
        throw IoError(path + ": " + fault.Text + ". " + kReadAdvice);
    return ParseCombTable(bytes, path);
}

std::shared_ptr<CombTableData> ParseCombTable(std::span<const uint8_t> bytes, const std::string& name) {
    if (bytes.size() < static_cast<size_t>(kCombFileSize))
        throw IoError(name + ": Read beyond end of file. The file is shorter than a combination table; delete it "
                             "to have it built again.");
    // A file may be longer: the table is its first kCombFileSize bytes, and
    // the loader reads no more than those.
    bytes = bytes.first(static_cast<size_t>(kCombFileSize));
    auto table = std::make_shared_for_overwrite<CombTableData>();  // every byte is copied in
    std::memcpy(static_cast<void*>(table.get()), bytes.data(), bytes.size());
    const std::string fault = CheckCombTable(*table);
    if (!fault.empty())
        throw IoError(name + ": the combination table is damaged: " + fault + ". Delete " + name +
                      " to have it built again.");
    return table;
}

void WriteCombTable(const std::string& path, const CombTableData& table) {
    std::string tmp = path + ".XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) FileError(path, errno, kWriteAdvice);
    const char* data = reinterpret_cast<const char*>(&table);
    int err = 0;
    if (!WriteAll(fd, data, kCombFileSize)) err = errno;
    if (!err && ::fchmod(fd, 0644) != 0) err = errno;
    if (!err && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    // The table replaces a table, never a link, a device or a folder.
    FileFault there;
    if (!err && !MayReplace(path, there)) {
        ::unlink(tmp.c_str());
        throw IoError(path + ": " + there.Text + "; the combination table is not saved over it. Remove it, or name "
                      "another file for the table.");
    }
    if (!err && ::rename(tmp.c_str(), path.c_str()) != 0) err = errno;
    if (err) {
        ::unlink(tmp.c_str());
        FileError(path, err, kWriteAdvice);
    }
    // Make the rename itself durable.
    const size_t slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

}  // namespace korvath
