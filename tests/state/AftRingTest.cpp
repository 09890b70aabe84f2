// The cashless transfers in the state file: the slot's part, the transfer
// ring after the recall ring, a file written before them, the worst-case
// payload in its slot, and a transfer kept whole or not at all.
#include <gtest/gtest.h>

#include <iostream>

#include "aft/AftState.h"
#include "sas/ExceptionQueue.h"
#include "state/StateFile.h"
#include "state/StateKeeper.h"
#include "tests/state/StateRig.h"

namespace korvath {
namespace {

using test::ReadBytes;
using test::StartedMachine;
using test::TempFolder;

aft::AftRecord FullRecord(uint8_t position) {
    aft::AftRecord r;
    r.position = position;
    r.status = aft::status::kFull;
    r.transfer.cashableCents = 99999999999ull;
    r.transfer.id = std::string(20, 'X');
    r.transfer.key.fill(0xAB);
    r.when = {2026, 12, 18, 23, 59, 59};
    r.cumulativeCashable = ~0ull;
    return r;
}

FloorTransfer Transfer(uint64_t seq) {
    const std::vector<uint8_t> b = aft::SerialiseRecord(FullRecord(static_cast<uint8_t>((seq - 1) % 32 + 1)));
    return {seq, std::string(b.begin(), b.end())};
}

// An audit as large as it gets: every text at its limit, the exception
// queue full, the transfer record with its current transfer, 40 transfers
// made.
Audit LargestAudit() {
    Audit a;
    a.Identity.Version = std::string(64, 'v');
    a.Identity.Commit = std::string(64, 'c');
    a.Identity.CombSha256 = a.Identity.ProgramSha256 = a.Identity.AssetsSha256 = std::string(64, 'f');
    a.Identity.StatePath = std::string(kStatePathMax, 'p');
    a.LockupText = std::string(kLockupTextSize, 'l');
    sas::ExceptionQueue q;
    for (size_t i = 0; i < 2 * sas::ExceptionQueue::kCapacity; ++i) q.Post(static_cast<uint8_t>(0x7E + i % 2));
    const std::vector<uint8_t> qb = q.Serialise();
    a.Floor.Exceptions.assign(qb.begin(), qb.end());
    a.Floor.Settings = std::string(kFloorSettingsSize, 's');
    a.Floor.Port = std::string(kFloorPortSize, 'd');
    aft::AftState s;
    s.registration = {aft::reg::kRegistered, 7, {}, 9};
    s.current = FullRecord(8);
    s.lastPosition = 8;
    const std::vector<uint8_t> sb = s.Serialise();
    a.Floor.Aft.assign(sb.begin(), sb.end());
    a.Floor.AftSeq = 40;
    for (uint64_t n = 9; n <= 40; ++n) a.Floor.AftHistory.push_back(Transfer(n));
    return a;
}

TEST(AftInTheStateFile, TheLargestPayloadFitsItsSlot) {
    StartedMachine s(3);
    const Audit a = LargestAudit();
    const std::vector<uint8_t> payload = EncodeSavedState(s.m, a);
    // The header of 24 bytes and the CRC.
    EXPECT_LE(24 + payload.size() + 4, kStateSlotSize) << "payload " << payload.size();
    std::cout << "the largest payload: " << payload.size() << " of " << kStateSlotSize - 28 << " bytes\n";
    // The full history would not have fitted beside it: it has its ring.
    size_t history = 0;
    for (const FloorTransfer& t : a.Floor.AftHistory) history += t.Record.size();
    EXPECT_GT(24 + payload.size() + 4 + history, kStateSlotSize);
    EXPECT_LE(a.Floor.AftHistory.front().Record.size(), kFloorTransferRecordMax);
    EXPECT_LE(a.Floor.Aft.size(), kFloorAftSize);
}

TEST(AftInTheStateFile, TheSlotAndTheRingRoundTrip) {
    TempFolder folder;
    const std::string path = folder / "korvath.state";
    StartedMachine s(3);
    Audit a = LargestAudit();
    a.Identity.StatePath = path;
    {
        StateKeeper k;
        std::string error;
        ASSERT_TRUE(k.Open(path, error)) << error;
        ASSERT_TRUE(k.Save(s.m, a, error)) << error;
    }
    Machine m;
    Audit back;
    std::string error;
    ASSERT_TRUE(ReadSavedState(path, m, back, error)) << error;
    EXPECT_EQ(back.Floor, a.Floor);
    ASSERT_EQ(back.Floor.AftHistory.size(), kFloorTransfersKept);
    EXPECT_EQ(back.Floor.AftHistory.front().Seq, 9u);
    const std::string& last = back.Floor.AftHistory.back().Record;
    EXPECT_EQ(aft::RestoreRecord(std::vector<uint8_t>(last.begin(), last.end())), FullRecord(8));
}

TEST(AftInTheStateFile, AFileWrittenBeforeTheTransfersReadsAsNoneAndIsUpgraded) {
    TempFolder folder;
    const std::string path = folder / "korvath.state";
    StartedMachine s(3);
    Audit a;
    a.Floor.Settings = "address=1";
    {
        StateKeeper k;
        std::string error;
        ASSERT_TRUE(k.Open(path, error)) << error;
        ASSERT_TRUE(k.Save(s.m, a, error)) << error;
    }
    // No transfers: the slot is as before them, and no ring follows.
    EXPECT_EQ(EncodeSavedState(s.m, a).size(), EncodeSavedState(s.m, Audit{}).size() + a.Floor.Settings.size());
    EXPECT_LE(ReadBytes(path).size(), kAftRingOffset);
    StateKeeper k;
    std::string error;
    ASSERT_TRUE(k.Open(path, error)) << error;
    Machine m = s.m;
    Audit back;
    std::string message;
    ASSERT_EQ(k.Restore(m, back, message), StateKeeper::Restored::Restored) << message;
    EXPECT_TRUE(back.Floor.Aft.empty());
    EXPECT_EQ(back.Floor.AftSeq, 0u);
    EXPECT_TRUE(back.Floor.AftHistory.empty());
    // The next save with a transfer writes the ring and the slot's new
    // part, and both read back.
    back.Floor.Aft = "AFTS";
    back.Floor.AftSeq = 1;
    back.Floor.AftHistory.push_back(Transfer(1));
    ASSERT_TRUE(k.Save(m, back, error)) << error;
    Machine m2;
    Audit again;
    ASSERT_TRUE(ReadSavedState(path, m2, again, error)) << error;
    EXPECT_EQ(again.Floor, back.Floor);
}

TEST(AftInTheStateFile, ATornRecordIsNoTransferAndOnePastTheSlotBelongsToNone) {
    std::vector<uint8_t> file(kStateFileSizeWithAft, 0);
    const std::vector<uint8_t> r1 = MakeAftRecord(Transfer(1));
    const std::vector<uint8_t> r2 = MakeAftRecord(Transfer(2));
    std::copy(r1.begin(), r1.end(), file.begin() + static_cast<std::ptrdiff_t>(AftRecordOffset(1)));
    std::copy(r2.begin(), r2.end(), file.begin() + static_cast<std::ptrdiff_t>(AftRecordOffset(2)));
    EXPECT_EQ(ReadAftHistory(file, 1).size(), 1u) << "a record past the slot's newest transfer is no part of it";
    EXPECT_EQ(ReadAftHistory(file, 2).size(), 2u);
    file[AftRecordOffset(2) + 20] ^= 1;
    EXPECT_EQ(ReadAftHistory(file, 2).size(), 1u) << "a torn record is not read";
    FloorTransfer t;
    EXPECT_FALSE(ReadAftRecord(std::span(r1).first(kAftRecordSize - 20), t));
    std::vector<uint8_t> lying = r1;
    lying[12] = 0xFF;  // a length byte that lies
    EXPECT_FALSE(ReadAftRecord(lying, t));
}

}  // namespace
}  // namespace korvath
