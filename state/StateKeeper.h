// Keeping the machine in korvath.state: restored at start-up, saved after
// every tick that changed it, so that a crash or a power cut loses at most
// the tick that was running and never a credit.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "audit/Audit.h"
#include "core/Machine.h"
#include "state/StateFile.h"

namespace korvath {

// The state file game.ini names: key "statefile" of section "OPTIONS",
// "korvath.state" (in the current folder, beside comb.tab) when missing;
// empty when it is set to "none", which keeps no state.
std::string StateFileSetting(const std::string& iniPath);

class StateKeeper {
public:
    StateKeeper() = default;
    StateKeeper(const StateKeeper&) = delete;
    StateKeeper& operator=(const StateKeeper&) = delete;
    ~StateKeeper();

    // Opens the file, creating it when missing, and reads both slots. False
    // with `error` (beginning with the path, saying what to do) when the file
    // cannot be opened for reading and writing or cannot be read.
    bool Open(const std::string& path, std::string& error);

    enum class Restored {
        FirstStart,  // no saved state: the machine is as start-up left it
        Restored,    // the newest sound slot was put into the machine
        Upgraded,    // a slot of the earlier format: the machine, with the audit begun afresh
        Damaged,     // nothing usable: a copy was kept as PATH.bad, the file itself stays
                     // until the saves of the locked-up machine write over its slots;
                     // the machine must lock up until the attendant clears it
    };
    // After a successful start-up: puts the newest sound slot into m and its
    // audit with its log into a, keeping the generator start-up seeded (the
    // host restarts the state's looped music). `message` says what happened,
    // for the operator (empty on a first start).
    Restored Restore(Machine& m, Audit& a, std::string& message);

    // After every tick: writes the events logged since the last save to the
    // ring and flushes them, then m and the audit to the older slot, flushed,
    // when anything saved changed since the last save. False with `error`
    // when a write failed; the next call tries again, and the other slot
    // still holds the last state saved.
    bool Save(const Machine& m, const Audit& a, std::string& error);

    uint64_t Sequence() const { return sequence_; }  // of the slot last written or restored
    const std::string& Path() const { return path_; }
    const std::string& Kept() const { return kept_; }  // the copy of a damaged file kept, after Restore
    // After a Damaged restore: what was wrong with the file and where it was
    // kept, in plain words.
    const std::string& Fault() const { return fault_; }

private:
    void Close();

    int fd_ = -1;
    std::string path_;
    StateFileContents contents_;
    std::vector<uint8_t> raw_;  // the file as Open read it, until Restore
    uint64_t sequence_ = 0;
    int nextSlot_ = 0;
    std::vector<uint8_t> saved_;  // payload of the slot last written or restored
    uint64_t savedEventSeq_ = 0;  // the newest event in the ring
    uint64_t savedGame_ = 0;      // the newest recalled game in the ring
    uint64_t savedBillSeq_ = 0;   // the newest bill in the bill ring
    uint64_t savedAftSeq_ = 0;    // the newest transfer in the transfer ring
    std::string kept_;
    std::string fault_;
};

}  // namespace korvath
