#include "state/StateKeeper.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <ostream>

#include "audit/Auditor.h"
#include "core/FileError.h"
#include "core/StateRoutines.h"
#include "core/RegularFile.h"
#include "core/Report.h"
#include "math/CombTable.h"
#include "state/Config.h"

namespace korvath {

namespace {


std::string IoFault(const std::string& path, const char* doing, const std::string& what) {
    return path + ": " + what + " (while " + doing +
           "). The machine keeps its credit and meters in this file: check the storage and that the folder "
           "is writable, or name another file with \"statefile\" in game.ini";
}

std::string IoFault(const std::string& path, const char* doing, int err) {
    return IoFault(path, doing, FileErrorText(err));
}

bool ReadAll(int fd, std::vector<uint8_t>& out, int& err) {
    out.clear();
    uint8_t buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        if (n == 0) return true;
        out.insert(out.end(), buffer, buffer + n);
        // A state file is two slots; anything far longer is not one.
        if (out.size() > 4 * kStateFileSizeWithAft) return true;
    }
}

// Keeps a copy of a damaged state file's bytes beside it, as PATH.bad (or
// PATH.bad2 and on, never over another file; a copy already kept of the same
// bytes is used again). Returns the copy's path, empty when none could be
// kept; `kept` says what was done, in plain words.
std::string KeepCopy(const std::string& path, const std::vector<uint8_t>& bytes, std::string& kept) {
    int err = 0;
    for (int n = 1; n < 1000; ++n) {
        const std::string bad = path + ".bad" + (n == 1 ? std::string() : std::to_string(n));
        const int fd = open(bad.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno != EEXIST) {
                err = errno;
                break;
            }
            // One made by an earlier start-up on the same file?
            const int old = open(bad.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            struct stat st {};
            std::vector<uint8_t> there;
            int readErr = 0;
            const bool same = old >= 0 && fstat(old, &st) == 0 && S_ISREG(st.st_mode) &&
                              static_cast<size_t>(st.st_size) == bytes.size() && ReadAll(old, there, readErr) &&
                              there == bytes;
            if (old >= 0) close(old);
            if (same) {
                kept = "a copy of it is kept as " + bad;
                return bad;
            }
            continue;
        }
        bool written = WriteAll(fd, bytes.data(), bytes.size());
        if (!written) err = errno;
        if (written && fsync(fd) != 0) {
            err = errno;
            written = false;
        }
        if (close(fd) != 0 && written) {
            err = errno;
            written = false;
        }
        if (written) {
            kept = "a copy of it was kept as " + bad;
            return bad;
        }
        unlink(bad.c_str());
        break;
    }
    kept = err ? "no copy of it could be kept (" + FileErrorText(err) + ")" : "no copy of it could be kept (too many earlier copies)";
    return {};
}

}  // namespace

std::string StateFileSetting(const std::string& iniPath) {
    const IniFile ini(iniPath.empty() ? DefaultIniPath() : iniPath);
    std::string path = ini.ReadString("OPTIONS", "statefile", "korvath.state");
    if (path.empty()) path = "korvath.state";
    std::string lower;
    for (char c : path) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower == "none" ? std::string() : path;
}

StateKeeper::~StateKeeper() { Close(); }

void StateKeeper::Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

bool StateKeeper::Open(const std::string& path, std::string& error) {
    Close();
    path_ = path;
    FileFault fault;
    fd_ = OpenRegularFile(path, O_RDWR | O_CREAT, fault).Release();
    if (fd_ < 0) {
        error = IoFault(path, "opening it", fault.Text);
        return false;
    }
    // One machine per state file: a second program would overwrite the first
    // one's meters.
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        error = path + ": another korvath program is using this file. Stop it first, or give this one its "
                       "own state file";
        Close();
        return false;
    }
    std::vector<uint8_t> bytes;
    int err = 0;
    if (!ReadAll(fd_, bytes, err)) {
        error = IoFault(path, "reading it", err);
        Close();
        return false;
    }
    contents_ = ParseStateFile(bytes);
    raw_ = std::move(bytes);
    return true;
}

StateKeeper::Restored StateKeeper::Restore(Machine& m, Audit& a, std::string& message) {
    message.clear();
    const std::vector<uint8_t> raw = std::move(raw_);
    raw_.clear();
    kept_.clear();
    fault_.clear();
    if (contents_.Newest >= 0) {
        const StateSlot& slot = contents_.Slots[contents_.Newest];
        const uint32_t seed = m.RandSeed;
        std::string error;
        Machine restored = m;
        Audit audit;
        const bool earlier = contents_.EarlierFormat;
        const bool decoded = earlier ? DecodeMachineState(slot.Payload, restored, error)
                                     : DecodeSavedState(slot.Payload, restored, audit, error);
        if (decoded) {
            m = std::move(restored);
            // A restart does not replay the draws the machine would have made.
            m.RandSeed = seed;
            sequence_ = slot.Sequence;
            if (earlier) {
                // The audit begins now, from what the machine holds.
                audit.StartCredit = m.Credit;
                audit.StartTotalIn = m.TotalIn;
                audit.StartTotalOut = m.TotalOut;
                HoldRunningSeries(m, audit);
                // The first save goes to the slot that does not overlap the
                // earlier format's, which stays whole until it is written.
                nextSlot_ = 1;
                saved_.clear();
                savedEventSeq_ = 0;
                savedGame_ = 0;
                savedBillSeq_ = 0;
                savedAftSeq_ = 0;
            } else {
                audit.Events = contents_.Events;
                audit.GameRecall.Games = contents_.Games;
                audit.Bills = contents_.Bills;
                audit.Floor.AftHistory = contents_.Transfers;
                nextSlot_ = 1 - contents_.Newest;
                saved_ = slot.Payload;
                savedEventSeq_ = audit.LastEventSeq;
                savedGame_ = audit.GameRecall.LastNumber;
                savedBillSeq_ = audit.LastBillSeq;
                savedAftSeq_ = audit.Floor.AftSeq;
            }
            a = std::move(audit);
            message = "the machine goes on from " + path_ + " (slot " + std::to_string(contents_.Newest + 1) +
                      ", saved state " + std::to_string(slot.Sequence) + ")";
            if (earlier) message += "; the file was of the earlier format: its audit meters begin at 0 now";
            const int other = 1 - contents_.Newest;
            if (!earlier && !contents_.Slots[other].Valid && !contents_.Slots[other].Empty)
                message += "; the other slot " + std::to_string(other + 1) + " was not usable: " +
                           contents_.Slots[other].Fault;
            return earlier ? Restored::Upgraded : Restored::Restored;
        }
    }
    sequence_ = 0;
    nextSlot_ = 0;
    saved_.clear();
    savedEventSeq_ = 0;
    savedGame_ = 0;
    savedBillSeq_ = 0;
    savedAftSeq_ = 0;
    if (contents_.Empty) return Restored::FirstStart;

    // The damaged file stays where it is, open and locked, and the saves
    // write the locked-up machine over its slots: until the first of them has
    // reached the storage every start-up finds the file damaged again, so no
    // kill, full disk or failed save can make it a first start; only the
    // attendant's RAM clear starts from the start values. A copy is kept
    // beside it for the operator.
    std::string kept;
    const std::string copy = KeepCopy(path_, raw, kept);
    kept_ = copy;
    // As a sentence on the lockup screen: "A copy of it was kept as ...".
    fault_ = path_ + ": " + contents_.Fault + ". " + static_cast<char>(std::toupper(static_cast<unsigned char>(kept[0]))) +
             kept.substr(1) + ".";
    message = path_ + ": " + contents_.Fault + ". The credit and the meters could not be restored; " + kept +
              ". The machine is locked up: call the attendant, who can check the credit and start it from the "
              "start values with the RAM clear of the audit screens";
    // The saves write over the damaged slots in place: a first save that is
    // cut off leaves a file that is still damaged.
    sequence_ = std::max(contents_.Slots[0].Sequence, contents_.Slots[1].Sequence);
    contents_ = StateFileContents{};
    contents_.Empty = true;
    return Restored::Damaged;
}

namespace {


}  // namespace

bool StateKeeper::Save(const Machine& m, const Audit& a, std::string& error) {
    std::vector<uint8_t> payload = EncodeSavedState(m, a);
    if (payload == saved_ && a.LastEventSeq == savedEventSeq_ && a.GameRecall.LastNumber == savedGame_ &&
        a.LastBillSeq == savedBillSeq_ && a.Floor.AftSeq == savedAftSeq_)
        return true;
    if (fd_ < 0) {
        FileFault fault;
        fd_ = OpenRegularFile(path_, O_RDWR | O_CREAT, fault).Release();
        if (fd_ < 0) {
            error = IoFault(path_, "opening it", fault.Text);
            return false;
        }
        flock(fd_, LOCK_EX | LOCK_NB);
    }
    // Each ring's new records first, flushed: a slot never names an event,
    // a bill, a game or a transfer whose record is not on the storage (a transfer
    // is kept whole or not at all).
    const auto writeRing = [&](const auto& items, uint64_t newest, uint64_t saved, auto number, auto make,
                               auto offset, const char* doing) {
        if (newest == saved) return true;
        for (const auto& item : items) {
            if (number(item) <= saved) continue;
            if (const std::vector<uint8_t> record = make(item);
                !WriteAll(fd_, record.data(), record.size(), static_cast<off_t>(offset(number(item))))) {
                error = IoFault(path_, doing, errno);
                return false;
            }
        }
        if (fdatasync(fd_) != 0) {
            error = IoFault(path_, "flushing it to the storage", errno);
            return false;
        }
        return true;
    };
    if (!writeRing(a.Events, a.LastEventSeq, savedEventSeq_, [](const AuditEvent& e) { return e.Seq; },
                   MakeEventRecord, EventRecordOffset, "saving the event log") ||
        !writeRing(a.Bills, a.LastBillSeq, savedBillSeq_, [](const AuditEvent& b) { return b.Seq; }, MakeEventRecord,
                   BillRecordOffset, "saving the bill log") ||
        !writeRing(a.GameRecall.Games, a.GameRecall.LastNumber, savedGame_,
                   [](const RecallGame& g) { return g.Number; }, MakeRecallRecord, RecallRecordOffset,
                   "saving the game recall") ||
        !writeRing(a.Floor.AftHistory, a.Floor.AftSeq, savedAftSeq_, [](const FloorTransfer& t) { return t.Seq; },
                   MakeAftRecord, AftRecordOffset, "saving the transfer history"))
        return false;
    const std::vector<uint8_t> slot = MakeStateSlot(sequence_ + 1, payload);
    const off_t at = static_cast<off_t>(nextSlot_) * static_cast<off_t>(kStateSlotSize);
    if (!WriteAll(fd_, slot.data(), slot.size(), at)) {
        error = IoFault(path_, "saving the machine", errno);
        return false;
    }
    if (fdatasync(fd_) != 0) {
        error = IoFault(path_, "flushing it to the storage", errno);
        return false;
    }
    ++sequence_;
    nextSlot_ = 1 - nextSlot_;
    saved_ = std::move(payload);
    savedEventSeq_ = a.LastEventSeq;
    savedGame_ = a.GameRecall.LastNumber;
    savedBillSeq_ = a.LastBillSeq;
    savedAftSeq_ = a.Floor.AftSeq;
    return true;
}

}  // namespace korvath
