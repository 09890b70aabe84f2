// The korvath-audit program itself: its arguments and exit statuses, what it
// says about files it cannot audit, the state file it chooses by default,
// and that it reads the game's file while the game holds it, never writing it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/Machine.h"
#include "machine/Form.h"
#include "platform/HeadlessPlatform.h"
#include "state/StateKeeper.h"
#include "tests/audit-tool/Json.h"
#include "tests/support/OddFiles.h"

namespace korvath {
namespace {

namespace fs = std::filesystem;

struct Result {
    int status = -1;
    std::string out, err;
};

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class AuditProgram : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("korvath-audit-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the program with `args` in the folder `cwd`.
    // Its standard output goes to `out` (a file of the test by default).
    Result Run(const std::vector<std::string>& args, const fs::path& cwd, const std::string& program = KORVATH_AUDIT,
               fs::path out = {}) {
        const bool toFile = out.empty();
        if (toFile) out = dir_ / "stdout";
        const fs::path err = dir_ / "stderr";
        const pid_t pid = fork();
        if (pid == 0) {
            const int o = toFile ? open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644) : open(out.c_str(), O_WRONLY);
            const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0 || chdir(cwd.c_str()) != 0) _exit(127);
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        Result r;
        int status = 0;
        if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.status = WEXITSTATUS(status);
        if (toFile) r.out = Slurp(out);
        r.err = Slurp(err);
        return r;
    }

    // A state file as the game leaves it, the keeper still holding it.
    std::unique_ptr<StateKeeper> GameState(const fs::path& path, int32_t credit) {
        platform_ = std::make_unique<NullPlatform>();
        machine_ = std::make_unique<Machine>();
        machine_->Form1 = platform_.get();
        machine_->CombTable = std::make_shared<const CombTableData>();
        StartupOptions options;
        options.IniPath = "/nonexistent/game.ini";
        options.Seed = 1;
        FormCreate(*machine_, options);
        machine_->Credit = credit;
        auto keeper = std::make_unique<StateKeeper>();
        std::string error;
        EXPECT_TRUE(keeper->Open(path.string(), error)) << error;
        EXPECT_TRUE(keeper->Save(*machine_, audit_, error)) << error;
        return keeper;
    }

    fs::path dir_;
    std::unique_ptr<NullPlatform> platform_;
    std::unique_ptr<Machine> machine_;
    Audit audit_;
};

TEST_F(AuditProgram, HelpAndBadArguments) {
    const Result help = Run({"--help"}, dir_);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: korvath-audit [--json] [STATEFILE]\n", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");

    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"-j"}, "unknown option \"-j\""},
        {{"a.state", "b.state"}, "one state file only"},
        {{"--json", ""}, "the state file's name is empty"},
    };
    for (const auto& c : cases) {
        const Result r = Run(c.args, dir_);
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind(std::string("korvath-audit: ") + c.says, 0), 0u) << r.err;
        EXPECT_NE(r.err.find("usage: korvath-audit"), std::string::npos) << r.err;
    }
}

// A file that is no audit gives one line, "korvath-audit: PATH: what
// happened; what to do", exit status 1 and nothing on stdout.
TEST_F(AuditProgram, FilesItCannotAuditAreNamedWithWhatToDo) {
    const std::unique_ptr<StateKeeper> keeper = GameState(dir_ / "good.state", 100);
    const std::string good = Slurp(dir_ / "good.state");
    std::string damaged = good;
    for (size_t at = 40; at < damaged.size(); at += kStateSlotSize) damaged[at] ^= 0x55;  // into every slot's payload
    const struct {
        const char* name;
        std::string bytes;  // of the file; a folder when "/"
        const char* says;
    } cases[] = {
        {"absent.state", "", "File not found"},
        {"folder.state", "/", "It is a folder, not a file"},
        {"empty.state", "", "the file is empty"},
        {"picture.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "not a state file"},
        {"notes.txt", "KVSTATE\nis what the game writes\n", "not a usable state file"},
        {"cut.state", good.substr(0, 30), "cut short"},
        {"damaged.state", damaged, "damaged.state.bad and locks up until the attendant"},
    };
    for (const auto& c : cases) {
        const fs::path path = dir_ / c.name;
        if (c.bytes == "/") fs::create_directories(path);
        else if (std::string(c.name) != "absent.state") std::ofstream(path, std::ios::binary) << c.bytes;
        for (const bool json : {false, true}) {
            const Result r = json ? Run({"--json", path.string()}, dir_) : Run({path.string()}, dir_);
            EXPECT_EQ(r.status, 1) << c.name << "\n" << r.err;
            EXPECT_EQ(r.out, "") << c.name;
            EXPECT_EQ(r.err.rfind("korvath-audit: " + path.string() + ": ", 0), 0u) << r.err;
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("; "), std::string::npos) << "no advice: " << r.err;
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        }
    }
}

// A named pipe, a folder, a device and links to them: refused at once with
// their kind (a pipe would keep the tool waiting for ever), left untouched.
TEST_F(AuditProgram, FilesThatAreNoRegularFileAreRefusedAtOnce) {
    for (const test::OddFile& f : test::MakeOddFiles(dir_.string())) {
        struct stat before {};
        ASSERT_EQ(lstat(f.Path.c_str(), &before), 0);
        alarm(30);  // a tool waiting on the pipe fails the test
        const Result r = Run({"--json", f.Path}, dir_);
        alarm(0);
        EXPECT_EQ(r.status, 1) << f.Kind << "\n" << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("korvath-audit: " + f.Path + ": ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(f.Says), std::string::npos) << r.err;
        EXPECT_TRUE(test::SameNode(f.Path, before)) << f.Kind;
    }
}

// A report that cannot be written (a full disk) fails with a message,
// whether it fits the output buffer or not.
TEST_F(AuditProgram, AReportThatCannotBeWrittenFails) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    const std::unique_ptr<StateKeeper> keeper = GameState(dir_ / "small.state", 100);
    for (int i = 0; i < 300; ++i) audit_.Log(1797608547 + i, EventCode::bill, 1000);
    const std::unique_ptr<StateKeeper> large = GameState(dir_ / "large.state", 100);
    for (const char* name : {"small.state", "large.state"})
        for (const bool json : {false, true}) {
            const std::string path = (dir_ / name).string();
            const std::vector<std::string> args = json ? std::vector<std::string>{"--json", path}
                                                       : std::vector<std::string>{path};
            const size_t size = Run(args, dir_).out.size();
            const Result r = Run(args, dir_, KORVATH_AUDIT, "/dev/full");
            EXPECT_EQ(r.status, 1) << name << (json ? " --json, " : ", ") << size << " bytes";
            EXPECT_EQ(r.err, "korvath-audit: the report could not be written to the standard output: Disk full; "
                             "make room on the disk, or send the report where it can be written\n");
        }
    EXPECT_LT(Run({(dir_ / "small.state").string()}, dir_).out.size(), 4096u);
    EXPECT_GT(Run({"--json", (dir_ / "large.state").string()}, dir_).out.size(), 16384u);
}

// While the game holds its file (and its lock), the tool reads the newest
// state, and it leaves the file exactly as it was.
TEST_F(AuditProgram, ReadsTheGamesFileWhileTheGameHoldsItAndNeverWritesIt) {
    const fs::path path = dir_ / "korvath.state";
    const std::unique_ptr<StateKeeper> keeper = GameState(path, 4321);
    // The game goes on: meters move, events are logged, a second save goes
    // into the other slot.
    machine_->Credit = 8765;
    audit_.Count(Meter::bills_in_count, 3);
    audit_.Count(Meter::bills_in_money, 3000);
    audit_.Lifetime[Meter::games_played] = 5000000000ull;  // beyond 32 bits
    audit_.Log(1797608547, EventCode::power_up, 0, "1.0.0");
    audit_.Log(1797608600, EventCode::bill, 1000);
    audit_.Log(1797608601, EventCode::save_failed, 0, "a \"quoted\"\ttext");
    audit_.Identity.Version = "1.0.0";
    audit_.Identity.StatePath = path.string();
    audit_.Identity.PowerUpTime = 1797608547;
    std::string error;
    ASSERT_TRUE(keeper->Save(*machine_, audit_, error)) << error;
    const std::string before = Slurp(path);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    const auto mtime = st.st_mtim;

    const Result r = Run({"--json", path.string()}, dir_);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const json::Value doc = json::Parse(r.out);
    EXPECT_EQ(doc["machine"]["credit"].I64(), 8765);
    EXPECT_EQ(doc["machine"]["state_file"].Str(), path.string());
    EXPECT_EQ(doc["machine"]["state_path"].Str(), path.string());
    EXPECT_EQ(doc["machine"]["version"].Str(), "1.0.0");
    EXPECT_EQ(doc["machine"]["power_up_time"].Str(), "2026-12-18T15:42:27Z");
    EXPECT_EQ(doc["machine"]["last_event_seq"].U64(), 3u);
    for (int i = 0; i < kMeterCount; ++i) {
        const char* name = MeterName(static_cast<Meter>(i));
        EXPECT_EQ(doc["meters"]["lifetime"][name].U64(), audit_.Lifetime.Values[i]) << name;
        EXPECT_EQ(doc["meters"]["period"][name].U64(), audit_.Period.Values[i]) << name;
    }
    EXPECT_EQ(doc["meters"]["lifetime"]["games_played"].U64(), 5000000000ull);
    const json::Value& events = doc["events"];
    ASSERT_EQ(events.A.size(), 3u) << r.out;
    EXPECT_EQ(events[1]["seq"].U64(), 2u);
    EXPECT_EQ(events[1]["code"].Str(), "bill");
    EXPECT_EQ(events[1]["amount"].I64(), 1000);
    EXPECT_EQ(events[1]["time"].Str(), "2026-12-18T15:43:20Z");
    EXPECT_EQ(events[2]["text"].Str(), "a \"quoted\"\ttext");

    const Result text = Run({path.string()}, dir_);
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("876.5"), std::string::npos) << text.out;

    EXPECT_EQ(Slurp(path), before);
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, mtime.tv_sec);
    EXPECT_EQ(st.st_mtim.tv_nsec, mtime.tv_nsec);
    // The game keeps its lock and goes on saving.
    StateKeeper second;
    EXPECT_FALSE(second.Open(path.string(), error));
    EXPECT_TRUE(keeper->Save(*machine_, audit_, error)) << error;
}

// A state file of the earlier format (the machine alone) is audited as the
// game would upgrade it: its machine, meters from 0, no events.
TEST_F(AuditProgram, FileOfTheEarlierFormat) {
    GameState(dir_ / "scratch.state", 0);
    machine_->Credit = 2500;
    machine_->TotalIn = 345670;  // played before the upgrade
    machine_->TotalOut = 234560;
    const std::vector<uint8_t> slot = MakeStateSlotV1(7, EncodeMachineState(*machine_));
    std::ofstream(dir_ / "old.state", std::ios::binary)
        .write(reinterpret_cast<const char*>(slot.data()), static_cast<std::streamsize>(slot.size()));
    const Result r = Run({"--json", (dir_ / "old.state").string()}, dir_);
    ASSERT_EQ(r.status, 0) << r.err;
    const json::Value doc = json::Parse(r.out);
    EXPECT_EQ(doc["machine"]["credit"].I64(), 2500);
    for (const auto& [name, value] : doc["meters"]["lifetime"].O) EXPECT_EQ(value.U64(), 0u) << name;
    EXPECT_TRUE(doc["events"].A.empty());
    // The meters begin at what the machine held, as the game's upgrade has
    // them: the identity holds from the JSON alone.
    const json::Value& began = doc["machine"]["meters_began"];
    EXPECT_EQ(began["credit"].I64(), 2500);
    EXPECT_EQ(began["total_in"].I64(), machine_->TotalIn);
    EXPECT_EQ(began["total_out"].I64(), machine_->TotalOut);
}

// Without STATEFILE: "statefile" of the game.ini next to the program,
// relative to the current folder, as the game resolves it.
TEST_F(AuditProgram, DefaultIsTheFileTheGameWouldUse) {
    const fs::path bin = dir_ / "bin", floor = dir_ / "floor";
    fs::create_directories(bin);
    fs::create_directories(floor);
    const fs::path program = bin / "korvath-audit";
    fs::copy_file(KORVATH_AUDIT, program);
    const std::unique_ptr<StateKeeper> keeper = GameState(floor / "korvath.state", 1111);
    const std::unique_ptr<StateKeeper> named = GameState(floor / "cab.state", 2222);

    const struct {
        const char* ini;  // game.ini beside the program; null: none
        int status;
        const char* says;  // on stdout (the credit) or stderr
        const char* file;  // the file read
    } cases[] = {
        {nullptr, 0, "111.1", "korvath.state"},
        {"[OPTIONS]\nstatefile=cab.state\n", 0, "222.2", "cab.state"},
        {"[options]\r\nStateFile = \"cab.state\"\r\n", 0, "222.2", "cab.state"},
        {"[MAIN]\ntestmode=0\n", 0, "111.1", "korvath.state"},
        {"[OPTIONS]\nstatefile=absent.state\n", 1, "korvath-audit: absent.state: File not found", ""},
        {"[OPTIONS]\nstatefile=None\n", 1, "game.ini says statefile=none", ""},
    };
    for (const auto& c : cases) {
        fs::remove(bin / "game.ini");
        if (c.ini) std::ofstream(bin / "game.ini") << c.ini;
        const Result r = Run({}, floor, program.string());
        EXPECT_EQ(r.status, c.status) << (c.ini ? c.ini : "no game.ini") << r.err;
        EXPECT_NE((c.status == 0 ? r.out : r.err).find(c.says), std::string::npos)
            << (c.ini ? c.ini : "no game.ini") << "\n" << r.out << r.err;
        if (c.status == 0) {
            EXPECT_EQ(r.out.rfind("Audit of " + std::string(c.file) + ", read ", 0), 0u) << r.out;
        }
    }
    EXPECT_NE(Run({}, floor, program.string()).err.find((bin / "game.ini").string()), std::string::npos);
}

}  // namespace
}  // namespace korvath
