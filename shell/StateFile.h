// The saved machine: korvath.state holds two slots that are written in turn,
// each complete in itself, so that whenever the power goes one of them is
// whole.
//
// A slot is kStateSlotSize bytes at offset 0 or kStateSlotSize:
//   "KVSTATE\n"            8 bytes, the mark of a slot
//   format version         u32, kStateFormat
//   payload length         u32
//   sequence number        u64, one more for every slot written
//   payload                the saved fields of the machine, in a fixed order
//   CRC-32                 u32, of everything before it in the slot
//   zeros                  up to kStateSlotSize
// All numbers are little-endian. The configuration read from game.ini, the
// platform, the combination table and the frame timer are not saved: they
// come from the start-up of the program that restores the state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/Machine.h"

namespace korvath {

constexpr size_t kStateSlotSize = 1024;
constexpr size_t kStateFileSize = 2 * kStateSlotSize;
constexpr uint32_t kStateFormat = 1;

// The saved fields of m, in their fixed order.
std::vector<uint8_t> EncodeMachineState(const Machine& m);

// Puts a payload's fields into m, after checking every one of them against
// the values the game can hold (a state code, an index in range, a Boolean
// that is 0 or 1, ...). On a fault returns false with `error` naming the
// field, and leaves m as it was.
bool DecodeMachineState(std::span<const uint8_t> payload, Machine& m, std::string& error);

// The bytes of one slot.
std::vector<uint8_t> MakeStateSlot(uint64_t sequence, std::span<const uint8_t> payload);

struct StateSlot {
    bool Valid = false;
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
};

// Reads a whole state file. A slot counts as valid only when its payload
// also decodes.
StateFileContents ParseStateFile(std::span<const uint8_t> bytes);

}  // namespace korvath
