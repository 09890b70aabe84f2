// The bill log in the state file: its ring after the recall's, and the
// upgrade of a file written before it, whose bills are events of its event
// log and whose slots end before the number of the newest bill.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "state/AuditFields.h"
#include "state/FieldCodec.h"
#include "state/StateKeeper.h"
#include "tests/state/StateRig.h"

namespace korvath {
namespace {

using test::ReadBytes;
using test::StartedMachine;
using test::TempFolder;
using test::WriteBytes;

// A file as the program wrote it before the bill log: one slot without the
// bill log's part, and the events (bills among them) in the event ring.
std::vector<uint8_t> FileBeforeTheBillLog(const Machine& m, const Audit& a) {
    // It ends after the recall's part: no number of the newest bill, nor the
    // held free-game wins and the floor link's part that follow it.
    std::vector<uint8_t> payload = EncodeSavedState(m, a);
    std::vector<uint8_t> floorPart;
    statefile::Encoder floor(floorPart);
    statefile::FloorFields(a.Floor, floor);
    payload.resize(payload.size() - floorPart.size() - 8 - 8);
    std::vector<uint8_t> file = MakeStateSlot(7, payload);
    file.resize(kStateFileSize, 0);
    for (const AuditEvent& e : a.Events) {
        const std::vector<uint8_t> r = MakeEventRecord(e);
        std::copy(r.begin(), r.end(), file.begin() + static_cast<std::ptrdiff_t>(EventRecordOffset(e.Seq)));
    }
    return file;
}

TEST(BillLog, AFileWhoseBillsAreEventsIsUpgradedAndLosesNothing) {
    TempFolder folder;
    const std::string path = folder / "korvath.state";
    StartedMachine s(5);
    Audit old;
    old.Log(1800000000, EventCode::power_up, 0, "1.0.0");
    for (int i = 0; i < 3; ++i) old.Log(1800000010 + i, EventCode::bill, 100);
    old.Log(1800000020, EventCode::test_bill, 1000);
    old.Log(1800000030, EventCode::attendant_payout, 1200);
    WriteBytes(path, FileBeforeTheBillLog(s.m, old));

    // Read by the tool and restored by the game: every event kept, bills
    // included, and an empty bill log.
    Machine m;
    Audit read;
    std::string error, message;
    ASSERT_TRUE(ReadSavedState(path, m, read, error)) << error;
    EXPECT_EQ(read.Events, old.Events);
    EXPECT_TRUE(read.Bills.empty());
    EXPECT_EQ(read.LastBillSeq, 0u);
    StateKeeper keeper;
    ASSERT_TRUE(keeper.Open(path, error)) << error;
    Audit restored;
    ASSERT_EQ(keeper.Restore(s.m, restored, message), StateKeeper::Restored::Restored) << message;
    EXPECT_EQ(restored.Events, old.Events);
    EXPECT_TRUE(restored.Bills.empty());

    // New bills go to the bill log, numbered from 1; the events stay.
    s.m.Credit += 100;
    s.m.MoneyInserted += 100;
    restored.LogBill(1800000040, false, 100);
    restored.Log(1800000041, EventCode::audit_opened);
    ASSERT_TRUE(keeper.Save(s.m, restored, error)) << error;
    ASSERT_TRUE(ReadSavedState(path, m, read, error)) << error;
    std::vector<AuditEvent> events = old.Events;
    events.push_back(restored.Events.back());
    EXPECT_EQ(read.Events, events);
    ASSERT_EQ(read.Bills.size(), 1u);
    EXPECT_EQ(read.Bills[0].Seq, 1u);
    EXPECT_EQ(read.Bills[0].Time, 1800000040);
    EXPECT_EQ(read.Bills[0].Amount, 100);
    EXPECT_EQ(read.Bills[0].Code, EventCode::bill);
    EXPECT_EQ(read.LastBillSeq, 1u);
    EXPECT_GE(ReadBytes(path).size(), kBillRingOffset + 2 * kEventRecordSize);
}

// The ring keeps the newest kBillLogSize bills across its wrap, each with
// its time, value and game, and leaves the event log alone; a bill record
// that does not belong to the slot (its save was cut off) is not read.
TEST(BillLog, TheRingKeepsTheNewestBillsAcrossItsWrap) {
    TempFolder folder;
    const std::string path = folder / "korvath.state";
    StartedMachine s(6);
    StateKeeper keeper;
    std::string error, message;
    ASSERT_TRUE(keeper.Open(path, error)) << error;
    Audit a;
    ASSERT_EQ(keeper.Restore(s.m, a, message), StateKeeper::Restored::FirstStart);
    a.Log(1800000000, EventCode::power_up);
    const int bills = static_cast<int>(kBillRingSize) + 50;
    for (int i = 1; i <= bills; ++i) {
        a.Lifetime[Meter::games_played] = static_cast<uint64_t>(i / 3);
        a.LogBill(1800000000 + i, i % 7 == 0, i % 7 == 0 ? 1000 : 100);
        ASSERT_TRUE(keeper.Save(s.m, a, error)) << error;
    }
    Machine m;
    Audit read;
    ASSERT_TRUE(ReadSavedState(path, m, read, error)) << error;
    ASSERT_EQ(read.Bills.size(), kBillLogSize);
    EXPECT_EQ(read.Bills, a.Bills);
    for (size_t i = 0; i < read.Bills.size(); ++i) {
        const uint64_t seq = static_cast<uint64_t>(bills) - kBillLogSize + 1 + i;
        EXPECT_EQ(read.Bills[i].Seq, seq);
        EXPECT_EQ(read.Bills[i].Time, 1800000000 + static_cast<int64_t>(seq));
        EXPECT_EQ(read.Bills[i].Game, seq / 3);
        EXPECT_EQ(read.Bills[i].Code, seq % 7 == 0 ? EventCode::test_bill : EventCode::bill);
    }
    EXPECT_EQ(read.Events.size(), 1u);
    // A record past the slot's newest bill belongs to no saved state.
    Audit ahead = a;
    ahead.LogBill(1900000000, false, 100);
    std::vector<uint8_t> file = ReadBytes(path);
    const std::vector<uint8_t> r = MakeEventRecord(ahead.Bills.back());
    std::copy(r.begin(), r.end(), file.begin() + static_cast<std::ptrdiff_t>(BillRecordOffset(ahead.LastBillSeq)));
    EXPECT_EQ(ParseStateFile(file).Bills, a.Bills);
}

}  // namespace
}  // namespace korvath
