// The saved-state format: the round trip of a played machine, torn writes,
// and damaged files and fields refused with the fault named.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/CashMeters.h"
#include "core/Crc32.h"
#include "state/StateFile.h"
#include "tests/state/StateRig.h"

namespace korvath {
namespace {

using test::PlayTick;
using test::StartedMachine;
using test::TwoSlots;

// A slot's payload: the machine and an audit section.
std::vector<uint8_t> SlotPayload(const Machine& m) { return EncodeSavedState(m, Audit{}); }
// A machine payload (perhaps damaged) with an audit section behind it.
std::vector<uint8_t> WithAudit(std::vector<uint8_t> machine) {
    const std::vector<uint8_t> whole = EncodeSavedState(Machine{}, Audit{});
    machine.insert(machine.end(), whole.begin() + static_cast<std::ptrdiff_t>(MachineStateSize()), whole.end());
    return machine;
}

// Bytes of a slot that the checksum covers: header, payload and CRC.
size_t UsedBytes(const std::vector<uint8_t>& payload) { return 24 + payload.size() + 4; }

// A machine `ticks` ticks into a session, so that most fields hold
// something other than their start value.
struct PlayedMachine : StartedMachine {
    explicit PlayedMachine(int ticks, uint32_t seed = 4242) : StartedMachine(seed) {
        test::WithPlayedStakes(m);
        for (int i = 0; i < ticks; ++i) PlayTick(*this);
    }
};

TEST(StateRoundTrip, EveryTickOfASessionDecodesIntoAFreshMachineIdentically) {
    PlayedMachine played(0, 777);
    const StartedMachine fresh(31337);
    std::set<uint8_t> states;
    for (int tick = 0; tick < 6000; ++tick) {
        PlayTick(played);
        states.insert(played.m.GameState);
        const std::vector<uint8_t> payload = EncodeMachineState(played.m);
        Machine into = fresh.m;
        std::string error;
        ASSERT_TRUE(DecodeMachineState(payload, into, error)) << "tick " << tick << ": " << error;
        ASSERT_EQ(EncodeMachineState(into), payload) << "tick " << tick;
        ASSERT_EQ(into.Credit, played.m.Credit);
        ASSERT_EQ(into.GameState, played.m.GameState);
        // What start-up gives and the state does not hold stays the fresh one's.
        ASSERT_EQ(into.Form1, fresh.m.Form1);
        ASSERT_EQ(into.CombTable, fresh.m.CombTable);
        ASSERT_TRUE(into.TimerEnabled);
        ASSERT_EQ(into.TimerInterval, fresh.m.TimerInterval);
    }
    EXPECT_EQ(MoneyImbalance(played.m), 0);
    // The session went through the reels game, the win display and counting
    // and the double-up; the round trip covered all of them.
    for (uint8_t s : {gsIdle, gsSpin, gsWinShow, gsWinWait, gsCollect, gsCardChoice})
        EXPECT_TRUE(states.count(s)) << "the session never reached state " << int(s);
}

TEST(StateRoundTrip, SlotCarriesSequenceAndPayload) {
    const PlayedMachine played(900);
    const std::vector<uint8_t> payload = SlotPayload(played.m);
    const std::vector<uint8_t> slot = MakeStateSlot(0x0102030405060708ull, payload);
    ASSERT_EQ(slot.size(), kStateSlotSize);
    const StateSlot read = ReadStateSlot(slot);
    ASSERT_TRUE(read.Valid) << read.Fault;
    EXPECT_EQ(read.Sequence, 0x0102030405060708ull);
    EXPECT_EQ(read.Payload, payload);
}

// ---- torn writes --------------------------------------------------------

// The keeper writes the older slot in place; a power cut leaves its first k
// bytes new and the rest old. Whatever k, one whole slot is found: the new
// one once all its checked bytes are down, the newest old one before that.
TEST(StateTornWrite, PowerCutAtEveryByteOfTheSlotBeingWritten) {
    const PlayedMachine a(700), b(1500), c(2300);
    const std::vector<uint8_t> olderPayload = SlotPayload(a.m);
    const std::vector<uint8_t> newerPayload = SlotPayload(b.m);
    const std::vector<uint8_t> nextPayload = SlotPayload(c.m);
    ASSERT_NE(olderPayload, newerPayload);
    ASSERT_NE(newerPayload, nextPayload);
    for (int written = 0; written < 2; ++written) {  // the slot being written
        const int kept = 1 - written;
        const std::vector<uint8_t> old = MakeStateSlot(40, olderPayload);
        const std::vector<uint8_t> whole = MakeStateSlot(41, newerPayload);
        const std::vector<uint8_t> next = MakeStateSlot(42, nextPayload);
        std::vector<uint8_t> file = written == 0 ? TwoSlots(old, whole) : TwoSlots(whole, old);
        const size_t at = static_cast<size_t>(written) * kStateSlotSize;
        for (size_t k = 0; k <= kStateSlotSize; ++k) {
            if (k > 0) file[at + k - 1] = next[k - 1];
            const StateFileContents c = ParseStateFile(file);
            ASSERT_GE(c.Newest, 0) << "slot " << written + 1 << " cut after " << k << " bytes: " << c.Fault;
            if (k >= UsedBytes(nextPayload)) {
                ASSERT_EQ(c.Newest, written) << k;
                ASSERT_EQ(c.Slots[written].Sequence, 42u);
                ASSERT_EQ(c.Slots[written].Payload, nextPayload);
            } else {
                ASSERT_EQ(c.Newest, kept) << k;
                ASSERT_EQ(c.Slots[kept].Sequence, 41u);
                ASSERT_EQ(c.Slots[kept].Payload, newerPayload);
                // A cut inside the header or the payload spoils the slot.
                ASSERT_FALSE(c.Slots[written].Valid && c.Slots[written].Sequence == 42u) << k;
            }
        }
    }
}

TEST(StateTornWrite, FileCutShortAtEveryLength) {
    const PlayedMachine a(800), b(1600);
    const std::vector<uint8_t> first = SlotPayload(a.m), second = SlotPayload(b.m);
    const std::vector<uint8_t> file = TwoSlots(MakeStateSlot(7, first), MakeStateSlot(8, second));
    for (size_t length = 0; length <= file.size(); ++length) {
        const StateFileContents c = ParseStateFile(std::span(file).first(length));
        ASSERT_EQ(c.Empty, length == 0);
        if (length < UsedBytes(first)) {
            ASSERT_EQ(c.Newest, -1) << length;
            ASSERT_NE(c.Fault.find("neither saved state is usable"), std::string::npos) << c.Fault;
        } else if (length < kStateSlotSize + UsedBytes(second)) {
            ASSERT_EQ(c.Newest, 0) << length;
            ASSERT_EQ(c.Slots[0].Payload, first);
        } else {
            ASSERT_EQ(c.Newest, 1) << length;
            ASSERT_EQ(c.Slots[1].Payload, second);
        }
    }
}

// ---- damaged files ---------------------------------------------------------

struct FileDamage {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> apply;  // on a file of two valid slots
    int newest;              // the slot still found, -1 none
    const char* fault;       // expected in the fault of slot 1 (or the file's)
};

void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Recomputes a slot's checksum after its header was changed on purpose, so
// that the check behind the checksum is the one that has to refuse it.
void Reseal(std::vector<uint8_t>& file, size_t slotAt, size_t payloadSize) {
    PutU32(file, slotAt + 24 + payloadSize, Crc32(file.data() + slotAt, 24 + payloadSize));
}

TEST(StateFileDamage, DamagedFilesAreRefusedWithTheirFault) {
    const PlayedMachine a(600), b(1400);
    const std::vector<uint8_t> first = SlotPayload(a.m), second = SlotPayload(b.m);
    ASSERT_EQ(first.size(), second.size());
    const size_t n = first.size();
    const size_t slot2 = kStateSlotSize;
    const std::vector<uint8_t> good = TwoSlots(MakeStateSlot(11, first), MakeStateSlot(12, second));
    ASSERT_EQ(ParseStateFile(good).Newest, 1);

    auto flip = [](size_t at, int bit) { return [=](std::vector<uint8_t>& f) { f[at] ^= uint8_t(1u << bit); }; };
    const char* crc = "its checksum does not match";
    const std::vector<FileDamage> cases = {
        {"empty", [](auto& f) { f.clear(); }, -1, "in slot 1 it is empty, and in slot 2 it is empty"},
        {"five bytes", [](auto& f) { f.resize(5); }, -1, "in slot 1 it is cut short, and in slot 2 it is empty"},
        {"header only", [](auto& f) { f.resize(24); }, -1, "in slot 1 it is cut short"},
        {"one slot less a byte", [&](auto& f) { f.resize(24 + n + 3); }, -1, "in slot 1 it is cut short"},
        {"one slot", [](auto& f) { f.resize(kStateSlotSize); }, 0, "it is empty"},
        {"second slot's header only", [](auto& f) { f.resize(kStateSlotSize + 24); }, 0, "it is cut short"},
        // The event ring is written before the second slot: the slot is
        // zeros then, never written, not damaged.
        {"second slot zeros", [](auto& f) { std::fill(f.begin() + kStateSlotSize, f.end(), 0); }, 0, "it is empty"},
        {"a byte short", [](auto& f) { f.pop_back(); }, 1, ""},
        // Bytes beyond the two slots are no slot's: they spoil neither.
        {"a byte longer", [](auto& f) { f.push_back(0x5A); }, 1, ""},
        {"a slot longer", [](auto& f) { f.resize(3 * kStateSlotSize, 0xEE); }, 1, ""},
        {"mark", flip(slot2 + 2, 0), 0, "it does not begin with the mark of a saved state"},
        {"other mark", [](auto& f) { std::memcpy(f.data() + kStateSlotSize, "KVSTATE\r", 8); }, 0,
         "it does not begin with the mark"},
        {"format bit", flip(slot2 + 8, 0), 0, "it was written in format 3, and this program reads format 2"},
        {"length out of range", [&](auto& f) { PutU32(f, slot2 + 12, static_cast<uint32_t>(kStateSlotSize - 27)); }, 0, "its length field is damaged"},
        {"length huge", [&](auto& f) { PutU32(f, slot2 + 12, 0xFFFFFFFFu); }, 0, "its length field is damaged"},
        {"length one less", [&](auto& f) { PutU32(f, slot2 + 12, static_cast<uint32_t>(n - 1)); }, 0, crc},
        {"sequence bit", flip(slot2 + 16, 0), 0, crc},
        {"sequence top bit", flip(slot2 + 23, 7), 0, crc},
        {"payload bit", flip(slot2 + 24 + n / 2, 3), 0, crc},
        {"last payload bit", flip(slot2 + 24 + n - 1, 7), 0, crc},
        {"checksum bit", flip(slot2 + 24 + n, 5), 0, crc},
        {"both slots' payload", [&](auto& f) { f[30] ^= 1; f[slot2 + 30] ^= 1; }, -1,
         "neither saved state is usable: in slot 1 its checksum does not match"},
        // With the checksum made right, the checks behind it still refuse.
        {"resealed format 3",
         [&](auto& f) { PutU32(f, slot2 + 8, 3); Reseal(f, slot2, n); }, 0, "written in format 3"},
        // A slot of the earlier format where this format's slot stands is
        // no slot of either.
        {"resealed format 1", [&](auto& f) { PutU32(f, slot2 + 8, 1); Reseal(f, slot2, n); }, 0,
         "written in format 1"},
        {"resealed format 0", [&](auto& f) { PutU32(f, slot2 + 8, 0); Reseal(f, slot2, n); }, 0, "in format 0"},
    };
    for (const FileDamage& d : cases) {
        std::vector<uint8_t> file = good;
        d.apply(file);
        const StateFileContents c = ParseStateFile(file);
        EXPECT_EQ(c.Newest, d.newest) << d.what;
        EXPECT_EQ(c.Empty, file.empty()) << d.what;
        if (d.newest < 0) {
            EXPECT_NE(c.Fault.find(d.fault), std::string::npos) << d.what << ": " << c.Fault;
            EXPECT_FALSE(c.Slots[0].Valid || c.Slots[1].Valid) << d.what;
        } else {
            EXPECT_TRUE(c.Fault.empty()) << d.what;
            EXPECT_EQ(c.Slots[d.newest].Payload, d.newest == 0 ? first : second) << d.what;
            const StateSlot& other = c.Slots[1 - d.newest];
            EXPECT_EQ(other.Valid, d.newest == 1) << d.what;
            if (!other.Valid) {
                EXPECT_NE(other.Fault.find(d.fault), std::string::npos) << d.what << ": " << other.Fault;
            }
        }
    }
}

// Every single-bit error in the checked bytes of a slot is caught.
TEST(StateFileDamage, EverySingleBitFlipIsCaught) {
    const PlayedMachine a(1100);
    const std::vector<uint8_t> payload = SlotPayload(a.m);
    std::vector<uint8_t> slot = MakeStateSlot(99, payload);
    ASSERT_TRUE(ReadStateSlot(slot).Valid);
    for (size_t at = 0; at < UsedBytes(payload); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            slot[at] ^= uint8_t(1u << bit);
            const StateSlot s = ReadStateSlot(slot);
            slot[at] ^= uint8_t(1u << bit);
            ASSERT_FALSE(s.Valid) << "byte " << at << " bit " << bit;
            ASSERT_FALSE(s.Fault.empty());
        }
    }
    // The zeros after the checksum carry nothing: damage there changes no
    // saved value, and the slot still reads.
    slot[kStateSlotSize - 1] = 0xFF;
    const StateSlot padded = ReadStateSlot(slot);
    EXPECT_TRUE(padded.Valid) << padded.Fault;
    EXPECT_EQ(padded.Payload, payload);
}

// ---- fields out of range, behind a right checksum -------------------------

// Offset in the payload of a field: the first byte that changes when
// `change` is applied to the machine.
size_t OffsetOf(const Machine& base, const std::function<void(Machine&)>& change) {
    Machine changed = base;
    change(changed);
    const std::vector<uint8_t> a = EncodeMachineState(base), b = EncodeMachineState(changed);
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return i;
    ADD_FAILURE() << "the change altered no byte";
    return 0;
}

struct FieldDamage {
    const char* what;
    // Either a change to the machine (encoded as it is)...
    std::function<void(Machine&)> set;
    // ... or a byte written over the one a change of the field moves.
    std::function<void(Machine&)> locate;
    uint8_t byte;
    const char* message;  // expected in the error
};

TEST(StateFieldDamage, EveryFieldOutOfRangeIsRefusedByName) {
    const PlayedMachine played(1300);
    const Machine& base = played.m;
    const std::vector<uint8_t> goodPayload = EncodeMachineState(base);
    auto setTo = [](auto member, auto value) { return [=](Machine& m) { m.*member = value; }; };
    auto none = std::function<void(Machine&)>{};
    const std::vector<FieldDamage> cases = {
        {"GameState 0", setTo(&Machine::GameState, uint8_t{0}), none, 0, "GameState holds 0"},
        {"GameState 9", setTo(&Machine::GameState, uint8_t{9}), none, 0, "GameState holds 9"},
        {"GameState 99", setTo(&Machine::GameState, uint8_t{99}), none, 0, "GameState holds 99"},
        {"GameState 255", setTo(&Machine::GameState, uint8_t{255}), none, 0, "GameState holds 255"},
        {"PrevGameState 42", setTo(&Machine::PrevGameState, uint8_t{42}), none, 0, "PrevGameState holds 42"},
        {"DenominationIndex 5", setTo(&Machine::DenominationIndex, 5), none, 0, "DenominationIndex holds 5"},
        {"DenominationIndex -1", setTo(&Machine::DenominationIndex, -1), none, 0, "DenominationIndex holds -1"},
        {"Denominations changed", [](Machine& m) { m.Denominations[3] = 25; }, none, 0, "Denominations holds 25"},
        {"Denominations swapped", [](Machine& m) { std::swap(m.Denominations[0], m.Denominations[1]); }, none, 0,
         "Denominations holds 10"},
        {"Lines 2", setTo(&Machine::Lines, 2), none, 0, "Lines holds 2"},
        {"Lines 11", setTo(&Machine::Lines, 11), none, 0, "Lines holds 11"},
        {"SavedLines 0", setTo(&Machine::SavedLines, 0), none, 0, "SavedLines holds 0"},
        {"PlayedLines 4", setTo(&Machine::PlayedLines, 4), none, 0, "PlayedLines holds 4"},
        {"BetPerLine 0", setTo(&Machine::BetPerLine, 0), none, 0, "BetPerLine holds 0"},
        {"BetPerLine 21", setTo(&Machine::BetPerLine, 21), none, 0, "BetPerLine holds 21"},
        {"SavedBetPerLine 21", setTo(&Machine::SavedBetPerLine, 21), none, 0, "SavedBetPerLine holds 21"},
        {"HelpPage 6", setTo(&Machine::HelpPage, 6), none, 0, "HelpPage holds 6"},
        {"BtnStart 2", none, [](Machine& m) { m.BtnStart = !m.BtnStart; }, 2, "BtnStart holds 2"},
        {"BtnBill 255", none, [](Machine& m) { m.BtnBill = !m.BtnBill; }, 255, "BtnBill holds 255"},
        {"SecondWinShown 2", none, [](Machine& m) { m.SecondWinShown = !m.SecondWinShown; }, 2,
         "SecondWinShown holds 2"},
        {"QuickStop 2", none, [](Machine& m) { m.QuickStop = !m.QuickStop; }, 2, "QuickStop holds 2"},
        {"DealerReplaced 2", none, [](Machine& m) { m.DealerReplaced = !m.DealerReplaced; }, 2,
         "DealerReplaced holds 2"},
        {"Screen symbol 11", [](Machine& m) { m.Screen[14] = 11; }, none, 0, "Screen holds 11"},
        {"WinCells 2", [](Machine& m) { m.WinCells[3] = 2; }, none, 0, "WinCells holds 2"},
        {"WinLines 2", [](Machine& m) { m.WinLines[8] = 2; }, none, 0, "WinLines holds 2"},
        {"LineNumberRow 9", [](Machine& m) { m.LineNumberRow[0] = 9; }, none, 0, "LineNumberRow holds 9"},
        {"CurrentLine 9", setTo(&Machine::CurrentLine, 9), none, 0, "CurrentLine holds 9"},
        {"CurrentLine -2", setTo(&Machine::CurrentLine, -2), none, 0, "CurrentLine holds -2"},
        {"CountStep 7", setTo(&Machine::CountStep, 7), none, 0, "CountStep holds 7"},
        {"CountStep -10", setTo(&Machine::CountStep, -10), none, 0, "CountStep holds -10"},
        {"ScatterReel 5", setTo(&Machine::ScatterReel, 5), none, 0, "ScatterReel holds 5"},
        {"ScatterReel -1", setTo(&Machine::ScatterReel, -1), none, 0, "ScatterReel holds -1"},
        {"ScatterFrames 10", [](Machine& m) { m.ScatterFrames[4][2] = 10; }, none, 0, "ScatterFrames holds 10"},
        {"BonusScatters 6", setTo(&Machine::BonusScatters, 6), none, 0, "BonusScatters holds 6"},
        {"FreeScatters -1", setTo(&Machine::FreeScatters, -1), none, 0, "FreeScatters holds -1"},
        {"CardValue 53", [](Machine& m) { m.CardValue[2] = 53; }, none, 0, "CardValue holds 53"},
        {"CardValue -1", [](Machine& m) { m.CardValue[0] = -1; }, none, 0, "CardValue holds -1"},
        {"CardFlip 8", [](Machine& m) { m.CardFlip[4] = 8; }, none, 0, "CardFlip holds 8"},
        {"ChosenCard 5", setTo(&Machine::ChosenCard, 5), none, 0, "ChosenCard holds 5"},
        {"BonusFrame 97", [](Machine& m) { m.BonusFrame[1] = 97; }, none, 0, "BonusFrame holds 97"},
        {"BonusMult -2", [](Machine& m) { m.BonusMult[3] = -2; }, none, 0, "BonusMult holds -2"},
        {"BonusMult 1001", [](Machine& m) { m.BonusMult[3] = 1001; }, none, 0, "BonusMult holds 1001"},
        {"BonusChosen 5", setTo(&Machine::BonusChosen, 5), none, 0, "BonusChosen holds 5"},
        {"BonusChosen -2", setTo(&Machine::BonusChosen, -2), none, 0, "BonusChosen holds -2"},
        {"SuperWinDigits 13", setTo(&Machine::SuperWinDigits, 13), none, 0, "SuperWinDigits holds 13"},
        {"SuperWinDigits -1", setTo(&Machine::SuperWinDigits, -1), none, 0, "SuperWinDigits holds -1"},
        // Rules that tie fields together.
        {"counting with no step",
         [](Machine& m) { m.GameState = gsCollect; m.StateTicks = 3; m.CountStep = 0; }, none, 0,
         "CountStep is 0 while a win is being counted"},
        {"free games total counted with no step",
         [](Machine& m) { m.GameState = gsFreeGamesEnd; m.StateTicks = 50; m.CountStep = 0; }, none, 0,
         "CountStep is 0 while a win is being counted"},
        {"second win with no line",
         [](Machine& m) { m.SecondWinShown = true; m.CurrentLine = -1; }, none, 0,
         "SecondWinShown is set with no line on show"},
        {"barrel open, none chosen",
         [](Machine& m) { m.GameState = gsBonusOpen; m.BonusChosen = -1; }, none, 0,
         "BonusChosen is -1 while a barrel or object is open"},
        {"multiplier object open, none chosen",
         [](Machine& m) { m.GameState = gsBonusMultLose; m.BonusChosen = -1; }, none, 0,
         "BonusChosen is -1 while a barrel or object is open"},
        {"lighting a reel without a bonus symbol",
         [](Machine& m) {
             m.GameState = gsBonusScatter;
             m.StateTicks = 7;
             m.ScatterReel = 2;
             m.Screen[6] = m.Screen[7] = m.Screen[8] = 1;
         },
         none, 0, "ScatterReel is 2 while the bonus symbols light up, and that reel shows none"},
    };
    const StartedMachine target(5);
    const std::vector<uint8_t> targetBefore = EncodeMachineState(target.m);
    for (const FieldDamage& d : cases) {
        std::vector<uint8_t> payload;
        if (d.set) {
            Machine bad = base;
            d.set(bad);
            payload = EncodeMachineState(bad);
        } else {
            payload = goodPayload;
            payload[OffsetOf(base, d.locate)] = d.byte;
        }
        ASSERT_EQ(payload.size(), goodPayload.size()) << d.what;
        Machine into = target.m;
        std::string error = "(none)";
        EXPECT_FALSE(DecodeMachineState(payload, into, error)) << d.what;
        EXPECT_NE(error.find(d.message), std::string::npos) << d.what << ": " << error;
        EXPECT_EQ(EncodeMachineState(into), targetBefore) << d.what << ": a refused state changed the machine";
        // In a file, behind a right checksum, the slot is refused for it and
        // the other slot is used.
        const StateFileContents c =
            ParseStateFile(TwoSlots(MakeStateSlot(20, WithAudit(goodPayload)), MakeStateSlot(21, WithAudit(payload))));
        EXPECT_EQ(c.Newest, 0) << d.what;
        EXPECT_NE(c.Slots[1].Fault.find(std::string("its contents are damaged: ") + d.message), std::string::npos)
            << d.what << ": " << c.Slots[1].Fault;
    }
}

// The rules refuse only what the game never does.
TEST(StateFieldDamage, NeighboursOfTheRulesAreAccepted) {
    const PlayedMachine played(1300);
    const std::vector<std::function<void(Machine&)>> sound = {
        [](Machine& m) { m.GameState = gsCollect; m.StateTicks = 0; m.CountStep = 0; },  // before t = 0 counts
        [](Machine& m) { m.GameState = gsIdle; m.StateTicks = 9; m.CountStep = 0; },
        [](Machine& m) { m.SecondWinShown = false; m.CurrentLine = -1; },
        [](Machine& m) { m.GameState = gsBonusPick; m.BonusChosen = -1; },
        [](Machine& m) { m.GameState = gsBonusScatter; m.StateTicks = 7; m.ScatterReel = 2; m.Screen[7] = 9; },
        [](Machine& m) { m.GameState = gsBonusScatter; m.StateTicks = 7; m.ScatterReel = 255; },
        [](Machine& m) { m.Lines = 0; m.PlayedLines = 0; },
        [](Machine& m) { m.ScatterReel = 255; m.DenominationIndex = 4; m.BetPerLine = 20; },
        [](Machine& m) { m.CardValue[1] = 52; m.BonusMult[0] = 1000; m.SuperWinDigits = 12; m.CountStep = 1000000000; },
    };
    for (size_t i = 0; i < sound.size(); ++i) {
        Machine m = played.m;
        sound[i](m);
        Machine into;
        std::string error;
        EXPECT_TRUE(DecodeMachineState(EncodeMachineState(m), into, error)) << "case " << i << ": " << error;
    }
}

TEST(StateFieldDamage, PayloadOfAnotherLengthIsRefused) {
    const PlayedMachine played(500);
    std::vector<uint8_t> payload = EncodeMachineState(played.m);
    const StartedMachine target(6);
    const std::vector<uint8_t> before = EncodeMachineState(target.m);
    std::string error;
    Machine into = target.m;
    EXPECT_FALSE(DecodeMachineState(std::span(payload).first(payload.size() - 1), into, error));
    EXPECT_EQ(error, "the saved machine is shorter than this version's");
    payload.push_back(0);
    EXPECT_FALSE(DecodeMachineState(payload, into, error));
    EXPECT_EQ(error, "the saved machine is longer than this version's");
    EXPECT_FALSE(DecodeMachineState({}, into, error));
    EXPECT_EQ(EncodeMachineState(into), before);
    // A slot of another length, right checksum and all, is refused for it.
    const StateSlot s = ReadStateSlot(MakeStateSlot(3, WithAudit(payload)));
    EXPECT_FALSE(s.Valid);
    EXPECT_NE(s.Fault.find("longer than this version's"), std::string::npos) << s.Fault;
}

}  // namespace
}  // namespace korvath
