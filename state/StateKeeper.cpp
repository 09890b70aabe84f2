#include "state/StateKeeper.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ostream>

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
        if (out.size() > 4 * kStateFileSizeWithBills) return true;
    }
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
    return true;
}

StateKeeper::Restored StateKeeper::Restore(Machine& m, Audit& a, std::string& message) {
    message.clear();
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
                // The first save goes to the slot that does not overlap the
                // earlier format's, which stays whole until it is written.
                nextSlot_ = 1;
                saved_.clear();
                savedEventSeq_ = 0;
                savedGame_ = 0;
                savedBillSeq_ = 0;
            } else {
                audit.Events = contents_.Events;
                audit.GameRecall.Games = contents_.Games;
                audit.Bills = contents_.Bills;
                nextSlot_ = 1 - contents_.Newest;
                saved_ = slot.Payload;
                savedEventSeq_ = audit.LastEventSeq;
                savedGame_ = audit.GameRecall.LastNumber;
                savedBillSeq_ = audit.LastBillSeq;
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
    if (contents_.Empty) return Restored::FirstStart;

    // Keep the damaged file for the operator (never over an earlier one) and
    // begin a fresh one. The old file stays open and locked until the new one
    // is, so no other program can take the state file meanwhile.
    std::string bad = path_ + ".bad";
    for (int n = 2; n < 1000 && access(bad.c_str(), F_OK) == 0; ++n) bad = path_ + ".bad" + std::to_string(n);
    std::string kept = "the damaged file was kept as " + bad;
    // Only the file itself is moved, never a link to it nor what took its place.
    errno = 0;
    if (PathIsOpenFile(path_, fd_) && std::rename(path_.c_str(), bad.c_str()) == 0) {
        const int fresh = open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fresh >= 0) flock(fresh, LOCK_EX | LOCK_NB);
        Close();
        fd_ = fresh;
        kept_ = bad;
    } else {
        // The saves overwrite its slots in place.
        kept = errno ? "the damaged file could not be kept (" + FileErrorText(errno) + ") and is written over"
                     : std::string("the damaged file is reached through a link, so it is not moved but written over");
    }
    fault_ = path_ + ": " + contents_.Fault + ". The" + kept.substr(3) + ".";
    message = path_ + ": " + contents_.Fault + ". The credit and the meters could not be restored; " + kept +
              ". The machine is locked up: call the attendant, who can check the credit and start it from the "
              "start values with the RAM clear of the audit screens";
    contents_ = StateFileContents{};
    contents_.Empty = true;
    return Restored::Damaged;
}

namespace {

// Writes all of bytes at `at`; false with errno set.
bool WriteAt(int fd, const std::vector<uint8_t>& bytes, off_t at) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool StateKeeper::Save(const Machine& m, const Audit& a, std::string& error) {
    std::vector<uint8_t> payload = EncodeSavedState(m, a);
    if (payload == saved_ && a.LastEventSeq == savedEventSeq_ && a.GameRecall.LastNumber == savedGame_ &&
        a.LastBillSeq == savedBillSeq_)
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
    // The events and the bills first, flushed: a slot that counts an event
    // or a bill never reaches the storage before its record.
    if (a.LastEventSeq != savedEventSeq_ || a.LastBillSeq != savedBillSeq_) {
        for (const AuditEvent& e : a.Events) {
            if (e.Seq <= savedEventSeq_) continue;
            if (!WriteAt(fd_, MakeEventRecord(e), static_cast<off_t>(EventRecordOffset(e.Seq)))) {
                error = IoFault(path_, "saving the event log", errno);
                return false;
            }
        }
        for (const AuditEvent& b : a.Bills) {
            if (b.Seq <= savedBillSeq_) continue;
            if (!WriteAt(fd_, MakeEventRecord(b), static_cast<off_t>(BillRecordOffset(b.Seq)))) {
                error = IoFault(path_, "saving the bill log", errno);
                return false;
            }
        }
        if (fdatasync(fd_) != 0) {
            error = IoFault(path_, "flushing it to the storage", errno);
            return false;
        }
    }
    // Likewise the games completed since: a slot never names a game whose
    // record is not on the storage.
    if (a.GameRecall.LastNumber != savedGame_) {
        for (const RecallGame& g : a.GameRecall.Games) {
            if (g.Number <= savedGame_) continue;
            if (!WriteAt(fd_, MakeRecallRecord(g), static_cast<off_t>(RecallRecordOffset(g.Number)))) {
                error = IoFault(path_, "saving the game recall", errno);
                return false;
            }
        }
        if (fdatasync(fd_) != 0) {
            error = IoFault(path_, "flushing it to the storage", errno);
            return false;
        }
    }
    const std::vector<uint8_t> slot = MakeStateSlot(sequence_ + 1, payload);
    const off_t at = static_cast<off_t>(nextSlot_) * static_cast<off_t>(kStateSlotSize);
    if (!WriteAt(fd_, slot, at)) {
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
    return true;
}

}  // namespace korvath
