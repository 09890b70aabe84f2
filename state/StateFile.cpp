// The slots of the state file and the reading of a whole file.
#include "state/StateFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "core/Crc32.h"
#include "core/FileError.h"
#include "core/RegularFile.h"
#include "state/FieldCodec.h"

namespace korvath {

using namespace statefile;

namespace {

constexpr char kMark[8] = {'K', 'V', 'S', 'T', 'A', 'T', 'E', '\n'};
constexpr size_t kHeaderSize = 8 + 4 + 4 + 8;

std::vector<uint8_t> MakeSlot(uint64_t sequence, std::span<const uint8_t> payload, uint32_t format, size_t slotSize) {
    // A slot must never spill into the next.
    if (kHeaderSize + payload.size() + 4 > slotSize) throw std::length_error("state payload exceeds its slot");
    std::vector<uint8_t> slot(kMark, kMark + sizeof kMark);
    slot.reserve(slotSize);
    PutLe(slot, format, 4);
    PutLe(slot, payload.size(), 4);
    PutLe(slot, sequence, 8);
    slot.insert(slot.end(), payload.begin(), payload.end());
    PutLe(slot, Crc32(slot.data(), slot.size()), 4);
    slot.resize(std::max(slot.size(), slotSize), 0);
    return slot;
}

// Reads one slot of the given format: its frame and checksum, then whether
// its payload decodes.
StateSlot ReadSlot(std::span<const uint8_t> bytes, uint32_t wantFormat, size_t slotSize) {
    StateSlot s;
    // Never written: no bytes, or the zeros of a file that grew past the
    // slot (the event ring after it is written before the second slot).
    if (std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; })) {
        s.Empty = true;
        s.Fault = "it is empty";
        return s;
    }
    if (bytes.size() < kHeaderSize) {
        s.Fault = "it is cut short";
        return s;
    }
    if (std::memcmp(bytes.data(), kMark, sizeof kMark) != 0) {
        s.Fault = "it does not begin with the mark of a saved state";
        return s;
    }
    const uint64_t format = GetLe(bytes.data() + 8, 4);
    const uint64_t length = GetLe(bytes.data() + 12, 4);
    if (format != wantFormat) {
        s.Fault = "it was written in format " + std::to_string(format) + ", and this program reads format " +
                  std::to_string(kStateFormat) + " (and format " + std::to_string(kStateFormatV1) + " to upgrade it)";
        return s;
    }
    if (length > slotSize - kHeaderSize - 4) {
        s.Fault = "its length field is damaged";
        return s;
    }
    if (bytes.size() < kHeaderSize + length + 4) {
        s.Fault = "it is cut short";
        return s;
    }
    const uint32_t stored = static_cast<uint32_t>(GetLe(bytes.data() + kHeaderSize + length, 4));
    if (Crc32(bytes.data(), kHeaderSize + length) != stored) {
        s.Fault = "its checksum does not match (a write was cut off, or the storage is damaged)";
        return s;
    }
    s.Sequence = GetLe(bytes.data() + 16, 8);
    s.Payload.assign(bytes.begin() + kHeaderSize, bytes.begin() + kHeaderSize + length);
    Machine probe;
    Audit audit;
    std::string error;
    const bool decodes = wantFormat == kStateFormat ? DecodeSavedState(s.Payload, probe, audit, error)
                                                    : DecodeMachineState(s.Payload, probe, error);
    if (!decodes) {
        s.Fault = "its contents are damaged: " + error;
        return s;
    }
    s.Format = wantFormat;
    s.Valid = true;
    return s;
}

}  // namespace

std::vector<uint8_t> MakeStateSlot(uint64_t sequence, std::span<const uint8_t> payload) {
    return MakeSlot(sequence, payload, kStateFormat, kStateSlotSize);
}

std::vector<uint8_t> MakeStateSlotV1(uint64_t sequence, std::span<const uint8_t> payload) {
    return MakeSlot(sequence, payload, kStateFormatV1, kStateSlotSizeV1);
}

StateSlot ReadStateSlot(std::span<const uint8_t> bytes) { return ReadSlot(bytes, kStateFormat, kStateSlotSize); }

StateFileContents ParseStateFile(std::span<const uint8_t> bytes) {
    StateFileContents c;
    c.Empty = bytes.empty();
    auto readLayout = [&](uint32_t format, size_t slotSize) {
        for (int i = 0; i < 2; ++i) {
            const size_t from = std::min(bytes.size(), i * slotSize);
            const size_t to = std::min(bytes.size(), (i + 1) * slotSize);
            c.Slots[i] = ReadSlot(bytes.subspan(from, to - from), format, slotSize);
        }
        c.Newest = -1;
        for (int i = 0; i < 2; ++i) {
            if (!c.Slots[i].Valid) continue;
            if (c.Newest < 0 || c.Slots[i].Sequence > c.Slots[c.Newest].Sequence) c.Newest = i;
        }
    };
    // A file of the earlier format (two slots of 1024 bytes, the machine
    // alone) is read to be upgraded; its slots say their format.
    auto formatAt = [&](size_t at) -> uint64_t {
        if (bytes.size() < at + kHeaderSize || std::memcmp(bytes.data() + at, kMark, sizeof kMark) != 0) return 0;
        return GetLe(bytes.data() + at + 8, 4);
    };
    const bool earlier = formatAt(0) == kStateFormatV1 || (formatAt(0) != kStateFormat &&
                                                           formatAt(kStateSlotSizeV1) == kStateFormatV1);
    if (earlier) {
        readLayout(kStateFormatV1, kStateSlotSizeV1);
        c.EarlierFormat = c.Newest >= 0;
    } else {
        readLayout(kStateFormat, kStateSlotSize);
    }
    if (c.Newest < 0) {
        c.Fault = "neither saved state is usable: in slot 1 " + c.Slots[0].Fault + ", and in slot 2 " + c.Slots[1].Fault;
        return c;
    }
    if (!c.EarlierFormat) {
        Machine probe;
        Audit audit;
        std::string error;
        DecodeSavedState(c.Slots[c.Newest].Payload, probe, audit, error);
        c.Events = ReadEventLog(bytes, audit.LastEventSeq);
        c.Games = ReadRecall(bytes, audit.GameRecall.LastNumber);
        c.Bills = ReadBillLog(bytes, audit.LastBillSeq);
        c.Transfers = ReadAftHistory(bytes, audit.Floor.AftSeq);
    }
    return c;
}

bool ReadSavedState(const std::string& path, Machine& m, Audit& a, std::string& error) {
    // A state file is at most kStateFileSizeWithAft bytes; what lies
    // beyond is no part of it (and a huge file is read no further).
    std::vector<uint8_t> bytes;
    FileFault openFault;
    if (!ReadRegularFileStart(path, kStateFileSizeWithAft, bytes, openFault)) {
        error = path + ": " + openFault.Text + "; name the state file of the machine (korvath.state)";
        return false;
    }
    if (bytes.empty()) {
        error = path + ": the file is empty: the machine has saved nothing in it yet";
        return false;
    }
    const StateFileContents c = ParseStateFile(bytes);
    if (c.Newest < 0) {
        error = path + ": this is not a usable state file of the machine: " + c.Fault;
        return false;
    }
    const StateSlot& slot = c.Slots[c.Newest];
    std::string fault;
    if (c.EarlierFormat) {
        if (!DecodeMachineState(slot.Payload, m, fault)) {
            error = path + ": its saved state is damaged: " + fault;
            return false;
        }
        a = Audit{};
        // As the game upgrades it: the meters begin at what the machine holds.
        a.StartCredit = m.Credit;
        a.StartTotalIn = m.TotalIn;
        a.StartTotalOut = m.TotalOut;
        return true;
    }
    if (!DecodeSavedState(slot.Payload, m, a, fault)) {
        error = path + ": its saved state is damaged: " + fault;
        return false;
    }
    a.Events = c.Events;
    a.GameRecall.Games = c.Games;
    a.Bills = c.Bills;
    a.Floor.AftHistory = c.Transfers;
    return true;
}

}  // namespace korvath
