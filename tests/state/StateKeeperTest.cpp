// The keeper of korvath.state: first start, restore, damaged slots and
// files, when it writes, the lock, unwritable places and the music a
// restored state starts again.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <sstream>

#include "machine/Dispatch.h"
#include "state/StateKeeper.h"
#include "tests/state/StateRig.h"

namespace korvath {
namespace {

// The audit a restore fills; these tests look at the machine.
thread_local Audit scratchAudit;

namespace fs = std::filesystem;
using test::PlayTick;
using test::ReadBytes;
using test::StartedMachine;
using test::TempFolder;
using test::WriteBytes;

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The saved fields of m with its generator left out.
std::vector<uint8_t> WithoutSeed(Machine m) {
    m.RandSeed = 0;
    return EncodeMachineState(m);
}

class Keeper : public ::testing::Test {
protected:
    TempFolder folder;
    const std::string path = folder / "korvath.state";

    // Plays `ticks` ticks after start-up with the given seed and saves
    // after every one, as the frame loops do; returns the machine's fields.
    std::vector<std::vector<uint8_t>> SaveSession(StateKeeper& keeper, int ticks, uint32_t seed = 99) {
        StartedMachine s(seed);
        std::vector<std::vector<uint8_t>> saved;
        std::string error;
        for (int i = 0; i < ticks; ++i) {
            PlayTick(s);
            EXPECT_TRUE(keeper.Save(s.m, Audit{}, error)) << error;
            saved.push_back(EncodeMachineState(s.m));
        }
        return saved;
    }

    // The first save into an empty file goes to slot 1 with sequence 1.
    void ExpectFirstSave(StateKeeper& keeper, const Machine& m) {
        std::string error;
        ASSERT_TRUE(keeper.Save(m, Audit{}, error)) << error;
        const StateFileContents c = ParseStateFile(ReadBytes(path));
        ASSERT_EQ(c.Newest, 0) << c.Fault;
        EXPECT_EQ(c.Slots[0].Sequence, 1u);
        EXPECT_EQ(test::MachinePart(c.Slots[0].Payload), EncodeMachineState(m));
        EXPECT_EQ(keeper.Sequence(), 1u);
    }
};

TEST_F(Keeper, FirstStartLeavesTheMachineAsStartUpLeftIt) {
    StateKeeper keeper;
    std::string error, message = "(not cleared)";
    ASSERT_TRUE(keeper.Open(path, error)) << error;
    StartedMachine s(1234);
    const std::vector<uint8_t> before = EncodeMachineState(s.m);
    EXPECT_EQ(keeper.Restore(s.m, scratchAudit, message), StateKeeper::Restored::FirstStart);
    EXPECT_EQ(message, "");
    EXPECT_EQ(EncodeMachineState(s.m), before);
    EXPECT_TRUE(s.platform.sounds.empty());
    EXPECT_EQ(keeper.Sequence(), 0u);
    ExpectFirstSave(keeper, s.m);
}

TEST_F(Keeper, RestoreTakesTheNewestSlotAndKeepsStartUpsGenerator) {
    std::vector<std::vector<uint8_t>> saved;
    uint64_t sequence = 0;
    {
        StateKeeper keeper;
        std::string error;
        ASSERT_TRUE(keeper.Open(path, error)) << error;
        saved = SaveSession(keeper, 700);
        sequence = keeper.Sequence();
    }
    ASSERT_GT(sequence, 100u) << "the session changed the machine on most ticks";
    StateKeeper keeper;
    std::string error, message;
    ASSERT_TRUE(keeper.Open(path, error)) << error;
    StartedMachine s(555);
    const uint32_t startSeed = s.m.RandSeed;
    ASSERT_EQ(keeper.Restore(s.m, scratchAudit, message), StateKeeper::Restored::Restored);
    Machine last;
    ASSERT_TRUE(DecodeMachineState(saved.back(), last, error)) << error;
    EXPECT_EQ(WithoutSeed(s.m), WithoutSeed(last));
    EXPECT_EQ(s.m.RandSeed, startSeed);
    EXPECT_EQ(keeper.Sequence(), sequence);
    const int slot = sequence % 2 == 1 ? 1 : 2;
    EXPECT_EQ(message, "the machine goes on from " + path + " (slot " + std::to_string(slot) + ", saved state " +
                           std::to_string(sequence) + ")");
    // Saving goes on with the next number, into the other slot.
    s.m.Credit += 10;
    s.m.MoneyInserted += 10;
    ASSERT_TRUE(keeper.Save(s.m, Audit{}, error)) << error;
    const StateFileContents c = ParseStateFile(ReadBytes(path));
    EXPECT_EQ(c.Newest, 2 - slot);
    EXPECT_EQ(c.Slots[2 - slot].Sequence, sequence + 1);
}

TEST_F(Keeper, SavesOnlyChangesAndAlternatesTheSlots) {
    StateKeeper keeper;
    std::string error;
    ASSERT_TRUE(keeper.Open(path, error)) << error;
    StartedMachine s(8);
    for (uint64_t n = 1; n <= 4; ++n) {
        s.m.Credit += 10;
        s.m.MoneyInserted += 10;
        ASSERT_TRUE(keeper.Save(s.m, Audit{}, error)) << error;
        const std::vector<uint8_t> bytes = ReadBytes(path);
        // An identical machine, even with other unsaved fields, writes nothing.
        Machine same = s.m;
        same.TimerInterval = 5;
        same.TestMode = 1;
        ASSERT_TRUE(keeper.Save(same, Audit{}, error)) << error;
        EXPECT_EQ(keeper.Sequence(), n);
        EXPECT_EQ(ReadBytes(path), bytes) << "an unchanged machine was written again";
        const StateFileContents c = ParseStateFile(bytes);
        const int written = static_cast<int>((n - 1) % 2);
        ASSERT_EQ(c.Newest, written) << n;
        EXPECT_EQ(c.Slots[written].Sequence, n);
        EXPECT_EQ(test::MachinePart(c.Slots[written].Payload), EncodeMachineState(s.m));
        if (n > 1) {
            EXPECT_EQ(c.Slots[1 - written].Sequence, n - 1) << "the other slot keeps the state before";
        }
    }
    // No event was logged: the ring after the slots is not written yet.
    EXPECT_EQ(fs::file_size(path), 2 * kStateSlotSize);
}

// Damage to one slot: the keeper goes on from the other and says so.
TEST_F(Keeper, OneDamagedSlotTheOtherIsUsed) {
    std::vector<std::vector<uint8_t>> saved;
    {
        StateKeeper keeper;
        std::string error;
        ASSERT_TRUE(keeper.Open(path, error)) << error;
        saved = SaveSession(keeper, 41);  // an odd count of changes ends in slot 1
        ASSERT_EQ(keeper.Sequence() % 2, 1u) << "the session must end its saves in slot 1";
    }
    const std::vector<uint8_t> good = ReadBytes(path);
    const StateFileContents before = ParseStateFile(good);
    ASSERT_EQ(before.Newest, 0);
    for (int damaged = 0; damaged < 2; ++damaged) {
        std::vector<uint8_t> bytes = good;
        bytes[static_cast<size_t>(damaged) * kStateSlotSize + 40] ^= 0x10;
        WriteBytes(path, bytes);
        StateKeeper keeper;
        std::string error, message;
        ASSERT_TRUE(keeper.Open(path, error)) << error;
        StartedMachine s(3);
        ASSERT_EQ(keeper.Restore(s.m, scratchAudit, message), StateKeeper::Restored::Restored) << message;
        const int used = 1 - damaged;
        EXPECT_EQ(WithoutSeed(s.m), [&] {
            Machine m;
            std::string e;
            EXPECT_TRUE(DecodeMachineState(test::MachinePart(before.Slots[used].Payload), m, e));
            return WithoutSeed(m);
        }()) << "slot " << used + 1;
        EXPECT_TRUE(Has(message, "(slot " + std::to_string(used + 1) + ", saved state " +
                                     std::to_string(before.Slots[used].Sequence) + ")"))
            << message;
        EXPECT_TRUE(Has(message, "slot " + std::to_string(damaged + 1) +
                                     " was not usable: its checksum does not match"))
            << message;
    }
}

TEST_F(Keeper, BothSlotsDamagedACopyIsKeptAndTheFileStaysUntilASaveWritesOverIt) {
    {
        StateKeeper keeper;
        std::string error;
        ASSERT_TRUE(keeper.Open(path, error)) << error;
        SaveSession(keeper, 30);
    }
    std::vector<uint8_t> bytes = ReadBytes(path);
    bytes[100] ^= 1;
    bytes[kStateSlotSize + 100] ^= 1;
    WriteBytes(path, bytes);

    StateKeeper keeper;
    std::string error, message;
    ASSERT_TRUE(keeper.Open(path, error)) << error;
    StartedMachine s(77);
    const std::vector<uint8_t> startValues = EncodeMachineState(s.m);
    ASSERT_EQ(keeper.Restore(s.m, scratchAudit, message), StateKeeper::Restored::Damaged);
    EXPECT_EQ(EncodeMachineState(s.m), startValues) << "the machine starts from the start values";
    EXPECT_TRUE(StartsWith(message, path + ": neither saved state is usable: in slot 1 its checksum does not match"))
        << message;
    EXPECT_TRUE(Has(message, "a copy of it was kept as " + path + ".bad")) << message;
    EXPECT_TRUE(Has(message, "call the attendant")) << message;
    EXPECT_EQ(keeper.Kept(), path + ".bad");
    EXPECT_EQ(ReadBytes(path + ".bad"), bytes) << "the damaged file is copied as it was";
    EXPECT_EQ(ReadBytes(path), bytes) << "the damaged file stays in place until a save writes over it";

    // The file is still this keeper's alone.
    StateKeeper second;
    std::string refused;
    EXPECT_FALSE(second.Open(path, refused));
    EXPECT_TRUE(Has(refused, "another korvath program is using this file")) << refused;

    // The next save fills it.
    ExpectFirstSave(keeper, s.m);
}

TEST_F(Keeper, ASecondKeeperOfTheSameFileIsRefused) {
    auto first = std::make_unique<StateKeeper>();
    std::string error;
    ASSERT_TRUE(first->Open(path, error)) << error;
    StateKeeper second;
    EXPECT_FALSE(second.Open(path, error));
    EXPECT_EQ(error, path + ": another korvath program is using this file. Stop it first, or give this one its own "
                            "state file");
    // Once the first one is gone, the file can be opened again.
    first.reset();
    EXPECT_TRUE(second.Open(path, error)) << error;
}

TEST_F(Keeper, PlacesThatCannotBeWrittenAreNamedWithWhatToDo) {
    // A folder that is a regular file: no user can make a file in it.
    WriteBytes(folder / "plain", {1, 2, 3});
    const std::string underFile = folder / "plain/korvath.state";
    StateKeeper keeper;
    std::string error;
    EXPECT_FALSE(keeper.Open(underFile, error));
    EXPECT_TRUE(StartsWith(error, underFile + ": Path not found (while opening it).")) << error;
    EXPECT_TRUE(Has(error, "check the storage and that the folder is writable, or name another file with "
                           "\"statefile\" in game.ini"))
        << error;
    // The state file named as a folder.
    fs::create_directory(folder / "dir.state");
    EXPECT_FALSE(keeper.Open(folder / "dir.state", error));
    EXPECT_TRUE(StartsWith(error, folder / "dir.state: It is a folder, not a file")) << error;

    if (geteuid() != 0) {
        // A folder without write permission (root writes there all the same).
        const std::string locked = folder / "locked";
        fs::create_directory(locked);
        ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
        EXPECT_FALSE(keeper.Open(locked + "/korvath.state", error));
        EXPECT_TRUE(StartsWith(error, locked + "/korvath.state: File access denied (while opening it).")) << error;
        chmod(locked.c_str(), 0755);
    }
}

// While the storage refuses more bytes (here a file size limit; a full disk
// acts alike) a save fails part way through its slot: the failure says why,
// the slot before stays whole, and a restart goes on from it.
TEST_F(Keeper, AFailedSaveSaysWhyAndTheSlotBeforeStays) {
    auto keeper = std::make_unique<StateKeeper>();
    std::string error;
    ASSERT_TRUE(keeper->Open(path, error)) << error;
    StartedMachine s(4);
    ASSERT_TRUE(keeper->Save(s.m, Audit{}, error)) << error;
    const std::vector<uint8_t> first = EncodeMachineState(s.m);

    std::string failure;
    {
        // The second slot may grow to 100 bytes: inside its payload.
        rlimit was{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
        rlimit small = was;
        small.rlim_cur = kStateSlotSize + 100;
        void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        s.m.Credit += 10;
        s.m.MoneyInserted += 10;
        EXPECT_FALSE(keeper->Save(s.m, Audit{}, failure));
        s.m.Credit += 10;
        s.m.MoneyInserted += 10;
        std::string again;
        EXPECT_FALSE(keeper->Save(s.m, Audit{}, again));
        EXPECT_EQ(again, failure);
        setrlimit(RLIMIT_FSIZE, &was);
        signal(SIGXFSZ, oldHandler);
    }
    const std::string& text = failure;
    EXPECT_TRUE(StartsWith(text, path + ": ")) << text;
    EXPECT_TRUE(Has(text, "(while saving the machine). The machine keeps its credit and meters in this file"))
        << text;
    EXPECT_EQ(keeper->Sequence(), 1u);
    EXPECT_EQ(fs::file_size(path), kStateSlotSize + 100);
    keeper.reset();

    StateKeeper next;
    std::string message;
    ASSERT_TRUE(next.Open(path, error)) << error;
    StartedMachine restarted(5);
    ASSERT_EQ(next.Restore(restarted.m, scratchAudit, message), StateKeeper::Restored::Restored) << message;
    EXPECT_EQ(WithoutSeed(restarted.m), [&] {
        Machine m;
        std::string e;
        EXPECT_TRUE(DecodeMachineState(first, m, e));
        return WithoutSeed(m);
    }());
    EXPECT_TRUE(Has(message, "(slot 1, saved state 1); ")) << message;
    EXPECT_TRUE(Has(message, "slot 2 was not usable: it is cut short")) << message;
    // With room again, the next save goes into the torn slot.
    restarted.m.Credit += 10;
    restarted.m.MoneyInserted += 10;
    ASSERT_TRUE(next.Save(restarted.m, Audit{}, error)) << error;
    const StateFileContents c = ParseStateFile(ReadBytes(path));
    EXPECT_EQ(c.Newest, 1);
    EXPECT_EQ(c.Slots[1].Sequence, 2u);
}

TEST(RestartLoopedMusic, EachStateStartsItsTune) {
    struct Case {
        uint8_t state;
        int sound;  // -1: none
    };
    const Case cases[] = {
        {gsIdle, -1},         {gsSpin, -1},          {gsWinShow, -1},     {gsWinWait, -1},
        {gsCollect, -1},      {gsBonusScatter, -1},  {gsFreeScatter, -1}, {gsFreeGamesEnd, -1},
        {gsCardDeal, 11},     {gsCardChoice, 11},    {gsCardReveal, 11},  {gsCardWin, 11},
        {gsCardLose, 11},     {gsCardDraw, 11},      {gsCardReplace, 11}, {gsBonusIntro, 16},
        {gsBonusPick, 16},    {gsBonusOpen, 16},     {gsBonusMultPick, 16}, {gsBonusMultOpen, 16},
        {gsBonusMultWin, 16}, {gsBonusMultLose, 16}, {gsSuperWin, 34},    {gsSuperWinDigit, 34},
        {gsAttract, -1},      {gsHelp, -1},          {gsPayout, 21},      {gsService, -1},
    };
    for (const Case& c : cases) {
        test::RecordingPlatform p;
        Machine m;
        m.Form1 = &p;
        m.GameState = c.state;
        RestartLoopedMusic(m);
        const std::vector<test::SoundCall> expected =
            c.sound < 0 ? std::vector<test::SoundCall>{} : std::vector<test::SoundCall>{{true, c.sound}};
        EXPECT_EQ(p.sounds, expected) << "state " << int(c.state);
    }
}

}  // namespace
}  // namespace korvath
