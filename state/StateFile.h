// The saved machine: korvath.state holds two slots that are written in turn,
// each complete in itself, so that whenever the power goes one of them is
// whole, and after them a ring of event records.
//
// A slot is kStateSlotSize bytes at offset 0 or kStateSlotSize:
//   "KVSTATE\n"            8 bytes, the mark of a slot
//   format version         u32, kStateFormat
//   payload length         u32
//   sequence number        u64, one more for every slot written
//   payload                the saved fields of the machine, in a fixed order,
//                          then the audit section (meters, identity, the
//                          number of the newest event)
//   CRC-32                 u32, of everything before it in the slot
//   zeros                  up to kStateSlotSize
// An event record is kEventRecordSize bytes at kEventRingOffset + (sequence
// mod kEventRingSize) * kEventRecordSize:
//   "KVEV"  seq u64  time i64  game u64  code u16  amount i64
//   text length u8  text (kEventTextSize bytes, zero padded)  CRC-32 u32
// A slot's log is the records of the kEventLogSize sequence numbers up to
// its newest event; records past it belong to no saved state and are
// ignored. A recall record is kRecallRecordSize bytes at kRecallRingOffset +
// (game number mod kRecallRingSize) * kRecallRecordSize:
//   "KVGM"  the game's fields (RecallGameFields in AuditFields.h)  CRC-32 u32
// A slot's recall is the records of the kRecallGames numbers up to its newest
// complete game; the game in progress is in the slot itself. A bill record
// is an event record (code bill or test_bill, the bill's own sequence) at
// kBillRingOffset + (sequence mod kBillRingSize) * kEventRecordSize; a
// slot's bill log is the records of the kBillLogSize numbers up to its
// newest bill. A slot written before the bill log (whose bills are events
// of its event log) ends before the number of the newest bill.
// A transfer record is kAftRecordSize bytes at kAftRingOffset (after the bill ring) + (transfer number mod
// kAftRingSize) * kAftRecordSize:
//   "KVAF"  number u64  length u8  the link's bytes of the transfer
//   (kFloorTransferRecordMax, zero padded)  CRC-32 u32
// A slot's history is the records of the kFloorTransfersKept numbers up to
// its newest transfer; a file written before the transfers has no ring and
// no history. All numbers are little-endian. The configuration read from
// game.ini, the platform, the combination table and the frame timer are not
// saved: they come from the start-up of the program that restores the state.
//
// The earlier format (1) had two slots of 1024 bytes holding the machine
// alone; such a file is read and upgraded, its meters starting at 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "audit/Audit.h"
#include "core/Machine.h"

namespace korvath {

constexpr size_t kStateSlotSize = 4096;
constexpr uint32_t kStateFormat = 2;
constexpr size_t kEventRecordSize = 96;
constexpr size_t kEventRingSize = 1024;  // more than the kEventLogSize kept
constexpr size_t kEventRingOffset = 2 * kStateSlotSize;
constexpr size_t kStateFileSize = kEventRingOffset + kEventRingSize * kEventRecordSize;
// The recall ring after the event ring: one record for each complete game.
constexpr size_t kRecallRecordSize = 768;
constexpr size_t kRecallRingSize = 128;  // more than the kRecallGames kept
constexpr size_t kRecallRingOffset = kStateFileSize;
constexpr size_t kStateFileSizeWithRecall = kRecallRingOffset + kRecallRingSize * kRecallRecordSize;
// The bill ring after the recall ring: one record, of the event record's
// form, for each bill of the bill log.
constexpr size_t kBillRingSize = 256;  // more than the kBillLogSize kept
constexpr size_t kBillRingOffset = kStateFileSizeWithRecall;
constexpr size_t kStateFileSizeWithBills = kBillRingOffset + kBillRingSize * kEventRecordSize;
// The transfer ring after the bill ring: one record for each cashless
// transfer.
constexpr size_t kAftRecordSize = 160;
constexpr size_t kAftRingSize = 64;  // more than the kFloorTransfersKept kept
constexpr size_t kAftRingOffset = kStateFileSizeWithBills;
constexpr size_t kStateFileSizeWithAft = kAftRingOffset + kAftRingSize * kAftRecordSize;
constexpr size_t kStatePathMax = 1024;  // of the state file's own path kept in it

constexpr size_t kStateSlotSizeV1 = 1024;
constexpr size_t kStateFileSizeV1 = 2 * kStateSlotSizeV1;
constexpr uint32_t kStateFormatV1 = 1;

// The saved fields of m, in their fixed order.
std::vector<uint8_t> EncodeMachineState(const Machine& m);

// Puts a payload's fields into m, after checking every one of them against
// the values the game can hold (a state code, an index in range, a Boolean
// that is 0 or 1, ...). On a fault returns false with `error` naming the
// field, and leaves m as it was.
bool DecodeMachineState(std::span<const uint8_t> payload, Machine& m, std::string& error);

// The size of the machine's part of a payload (fixed).
size_t MachineStateSize();

// The payload of a slot: the machine, then the audit section.
std::vector<uint8_t> EncodeSavedState(const Machine& m, const Audit& a);
// Puts a payload into m and a (a's events are left as they are), after
// checking every field; false with `error` and both untouched on a fault.
bool DecodeSavedState(std::span<const uint8_t> payload, Machine& m, Audit& a, std::string& error);

// The bytes of one slot, of this format and of the earlier one (for tests
// of the upgrade).
std::vector<uint8_t> MakeStateSlot(uint64_t sequence, std::span<const uint8_t> payload);
std::vector<uint8_t> MakeStateSlotV1(uint64_t sequence, std::span<const uint8_t> payload);

// The event ring: where a record lives, its bytes, and reading it back (false
// for a record that is torn, damaged or not one).
size_t EventRecordOffset(uint64_t seq);
std::vector<uint8_t> MakeEventRecord(const AuditEvent& e);
bool ReadEventRecord(std::span<const uint8_t> bytes, AuditEvent& e);
// The events of a file's ring up to lastSeq, oldest first (at most
// kEventLogSize).
std::vector<AuditEvent> ReadEventLog(std::span<const uint8_t> file, uint64_t lastSeq);
// The bill ring likewise: where a bill's record lives, and the bills of a
// file's ring up to lastSeq, oldest first (at most kBillLogSize).
size_t BillRecordOffset(uint64_t seq);
std::vector<AuditEvent> ReadBillLog(std::span<const uint8_t> file, uint64_t lastSeq);

// The recall ring: where a game's record lives, its bytes, reading it back
// (false for a record that is torn, damaged or not one), and the complete
// games of a file's ring up to lastNumber, oldest first (at most
// kRecallGames).
size_t RecallRecordOffset(uint64_t number);
std::vector<uint8_t> MakeRecallRecord(const RecallGame& g);
bool ReadRecallRecord(std::span<const uint8_t> bytes, RecallGame& g);
std::vector<RecallGame> ReadRecall(std::span<const uint8_t> file, uint64_t lastNumber);
// The transfer ring: where a transfer's record lives, its bytes, reading it
// back (false for a record that is torn, damaged or not one), and the
// transfers of a file's ring up to lastSeq, oldest first (at most
// kFloorTransfersKept).
size_t AftRecordOffset(uint64_t seq);
std::vector<uint8_t> MakeAftRecord(const FloorTransfer& t);
bool ReadAftRecord(std::span<const uint8_t> bytes, FloorTransfer& t);
std::vector<FloorTransfer> ReadAftHistory(std::span<const uint8_t> file, uint64_t lastSeq);
// The size of a recalled game's fields (fixed).
size_t RecallGameSize();

struct StateSlot {
    bool Valid = false;
    uint32_t Format = 0;  // of a valid slot
    bool Empty = false;  // no bytes: never written
    std::string Fault;   // why the slot is not valid, in plain words
    uint64_t Sequence = 0;
    std::vector<uint8_t> Payload;  // checked by DecodeMachineState as well
};

// Reads one slot's bytes (of any length; a short one is a torn write).
StateSlot ReadStateSlot(std::span<const uint8_t> bytes);

struct StateFileContents {
    bool Empty = false;  // no bytes at all: nothing was ever saved
    StateSlot Slots[2];
    int Newest = -1;     // the valid slot with the higher sequence; -1 none
    std::string Fault;   // with no valid slot: both slots' faults in one sentence
    bool EarlierFormat = false;      // the slots are of format 1: no audit, no events
    std::vector<AuditEvent> Events;  // the newest slot's log, oldest first
    std::vector<AuditEvent> Bills;   // the newest slot's bill log, oldest first
    std::vector<RecallGame> Games;   // the newest slot's recall, oldest first
    std::vector<FloorTransfer> Transfers;  // the newest slot's transfer history, oldest first
};

// Reads a whole state file. A slot counts as valid only when its payload
// also decodes.
StateFileContents ParseStateFile(std::span<const uint8_t> bytes);

// Reads the state file at path without locking it (the machine may be
// running): the newest valid slot into m and a, with its log. False with
// `error` (beginning with the path, saying what to do) when the file cannot
// be read or holds no usable state. A file of the earlier format gives its
// machine and an empty audit.
bool ReadSavedState(const std::string& path, Machine& m, Audit& a, std::string& error);

}  // namespace korvath
