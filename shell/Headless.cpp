// The headless runner: start-up, the key script, the frame loop into an
// off-screen surface, screenshots and the trace.
#include "shell/Headless.h"
#include "shell/StopSignals.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "core/BuildConfig.h"
#include "core/RegularFile.h"
#include "core/Report.h"
#include "core/WallClock.h"
#include "math/ReelsMath.h"
#include "platform/HeadlessPlatform.h"
#include "shell/FramePacer.h"
#include "shell/Session.h"
#include "state/Config.h"

namespace korvath {

namespace {

// A key script holds a line per key; one of hours of play is a few megabytes.
constexpr size_t kKeyScriptSizeCap = size_t{64} << 20;

template <typename T>
bool ParseDecimal(std::string_view s, T& value) {
    if (s.empty()) return false;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), value, 10);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

// Build progress on the error stream, "korvath: " first like every line of
// ours: on a terminal one line rewritten in place, elsewhere (a log file) a
// whole line every 10 %.
class ProgressLine {
public:
    ProgressLine(std::ostream& err, bool terminal) : err_(err), terminal_(terminal) {}
    // A line left open (a build that stopped short) is ended.
    ~ProgressLine() {
        if (terminal_ && shown_ >= 0 && shown_ < 100) err_ << std::endl;
    }
    bool Show(double fraction) {
        const int percent = std::clamp(static_cast<int>(fraction * 100.0), 0, 100);
        const int step = terminal_ ? percent : percent / 10 * 10;
        if (step != shown_) {
            shown_ = step;
            const std::string text = "Building the combination table (comb.tab): " + std::to_string(step) + "%";
            if (terminal_)
                err_ << "\rkorvath: " << text << (step < 100 ? "" : "\n") << std::flush;
            else
                Report(err_, text);
        }
        return true;
    }

private:
    std::ostream& err_;
    bool terminal_;
    int shown_ = -1;
};

}  // namespace

bool ParseKeyScript(std::string_view text, const std::string& name, std::vector<KeyEvent>& events,
                    std::string& error) {
    events.clear();
    int lineNo = 0;
    while (!text.empty()) {
        ++lineNo;
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const std::vector<std::string_view> f = Fields(line);
        if (f.empty() || f[0].front() == '#') continue;
        KeyEvent e{};
        int64_t tick = 0;
        uint32_t key = 0, shift = 0;
        if (f.size() != 3 || !ParseDecimal(f[0], tick) || !ParseDecimal(f[1], key) || !ParseDecimal(f[2], shift) ||
            tick < 1 || key > 0xFFFF || shift > 0xFF) {
            error = name + ":" + std::to_string(lineNo) + ": expected \"TICK KEY SHIFT\" (tick from 1, key 0-65535, " +
                    "shift 0-255, in decimal), found \"" + std::string(line) + "\"; fix or remove that line";
            return false;
        }
        e.Tick = tick;
        e.Key = static_cast<uint16_t>(key);
        e.Shift = static_cast<uint8_t>(shift);
        events.push_back(e);
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const KeyEvent& a, const KeyEvent& b) { return a.Tick < b.Tick; });
    return true;
}

int RunHeadless(const HeadlessOptions& options) {
    std::ostream& err = options.Err ? *options.Err : std::cerr;
    auto fail = [&](const std::string& text) {
        Report(err, text);
        return 1;
    };

    std::vector<KeyEvent> keys;
    if (!options.KeysPath.empty()) {
        std::string text;
        FileFault fault;
        if (!ReadRegularFile(options.KeysPath, kKeyScriptSizeCap, text, fault))
            return fail(fault.Errno == EISDIR
                            ? "the key script " + options.KeysPath + " is a folder, not a file; name the script's file"
                            : "cannot read the key script " + options.KeysPath + ": " + fault.Text +
                                  "; check the path");
        std::string error;
        if (!ParseKeyScript(text, options.KeysPath, keys, error)) return fail(error);
    }

    if (const std::string problem = IniProblem(options.IniPath.empty() ? DefaultIniPath() : options.IniPath,
                                               !options.IniPath.empty());
        !problem.empty())
        Report(err, "note: " + problem);

    std::shared_ptr<const Assets> assets = options.AssetData;
    try {
        if (!assets) assets = LoadAssets(options.AssetDir.empty() ? DefaultAssetDir() : options.AssetDir);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    // The surface is large: keep it off the stack.
    const auto headless = std::make_unique<HeadlessPlatform>(assets);
    HeadlessPlatform& screen = *headless;
    // SIGTERM, SIGINT: the run ends after the tick, saved. Blocked before the
    // session starts its threads (the floor link's), which inherit the mask:
    // a signal sent to the process then waits for this thread to take it,
    // instead of ending the program on another thread.
    StopSignals stop;
    Session session(screen, err);
    Machine& m = session.machine();
    m.CombTable = options.CombTable;
    if (!options.TracePath.empty()) {
        std::string error;
        if (!session.OpenTrace(options.TracePath, false, error)) return fail(error);
    }

    Session::PowerUpOptions powerUp;
    powerUp.Startup.IniPath = options.IniPath;
    powerUp.Startup.CombPath = options.CombPath;
    powerUp.PackagedCombPath = options.PackagedCombPath;
    powerUp.Startup.Seed = options.Seed;
    powerUp.StatePath = options.StatePath;
    // The identity is kept in the state file; without one there is no use
    // in hashing the program and the assets at every start.
    powerUp.Identity = options.Identity && !options.StatePath.empty();
    powerUp.AssetDir = options.AssetDir.empty() ? DefaultAssetDir() : options.AssetDir;
    powerUp.SasPort = options.SasPort;
    // Paced, the ticks are the window's: the floor link's timeouts run on the
    // monotonic clock. Unpaced, on the ticks, so that a run is the same
    // every time.
    if (options.Realtime) powerUp.MachineClockMs = [] { return MonotonicMilliseconds(); };
    {
        std::optional<ProgressLine> progress(std::in_place, err, options.Err == nullptr && isatty(STDERR_FILENO));
        // A stop asked for during the first table build cancels it.
        powerUp.Startup.Progress = [&progress, &stop](double f) { return progress->Show(f) && !stop.Requested(); };
        std::string error;
        const Session::PowerUpFault fault = session.PowerUp(powerUp, error);
        progress.reset();  // the progress line ends before anything else is said
        switch (fault) {
            case Session::PowerUpFault::None: break;
            case Session::PowerUpFault::Cancelled:
            case Session::PowerUpFault::Startup: return fail("start-up failed: " + error);
            case Session::PowerUpFault::StateFile:
            case Session::PowerUpFault::FirstSave: return fail(error);
        }
    }
    int status = 0;
    size_t nextKey = 0;
    bool closed = false;
    FramePacer pacer(options.Realtime);
    for (int64_t tick = 1; tick <= options.Ticks && !closed && !stop.Requested(); ++tick) {
        pacer.Wait(tick);
        // A machine locked until the attendant clears it, with no key of the
        // script left to do that, stands still for good.
        if (session.LockedUntilCleared() && !session.AuditOpen() && nextKey == keys.size()) break;
        for (; nextKey < keys.size() && keys[nextKey].Tick <= tick; ++nextKey) {
            if (session.KeyDown(keys[nextKey].Key, keys[nextKey].Shift) == FormAction::Close) {
                closed = true;
                break;
            }
        }
        if (closed) break;
        session.Tick();
        for (const auto& [shotTick, file] : options.Shots) {
            if (shotTick == tick && !screen.surface().WritePng(file)) {
                Report(err, "cannot write the picture " + file + "; check that its folder exists and is writable");
                status = 1;
            }
        }
    }
    const bool locked = session.Locked();
    const std::string lockup = session.LockupTitle();
    session.PowerDown();
    std::string error;
    if (!session.Close(error)) return fail(error);
    if (locked) {
        Report(err, "the run ends with the machine locked up (" + lockup + "): exit status 3");
        return 3;
    }
    return status;
}

const char* HeadlessUsage() {
    return "usage: korvath --headless --ticks N [--seed S] [--keys FILE] [--trace FILE]\n"
           "               [--ini FILE] [--state FILE] [--shot TICK:FILE.png ...] [--sas PORT] [--realtime]\n"
           "\n"
           "  --headless        run start-up and N ticks without a window or sound, then exit\n"
           "  --ticks N         number of ticks to run (N >= 0)\n"
           "  --seed S          start the random generator at S (0..4294967295) instead of the clock\n"
           "  --keys FILE       key script: one \"TICK KEY SHIFT\" line per key-down, decimal;\n"
           "                    delivered before tick TICK (ticks count from 1); '#' starts a comment line\n"
           "  --trace FILE      write the machine after start-up and after every tick, JSON Lines\n"
           "  --ini FILE        read FILE instead of the game.ini next to the program\n"
           "  --state FILE      keep the machine in FILE: go on from the state saved there, and save it\n"
           "                    after every tick (without it the run keeps no state)\n"
           "  --shot T:F.png    write the frame of tick T (1..N) as a PNG picture; may be repeated\n"
           "  --sas PORT        the floor link (SAS) on the serial device PORT, over game.ini [SAS] port\n"
           "  --realtime        run the ticks at the frame timer's pace (27 ms), as the window does\n"
           "  --help            this text\n";
}

bool ParseHeadlessArgs(const std::vector<std::string>& args, HeadlessOptions& options, bool& help,
                       std::string& error) {
    help = false;
    bool haveTicks = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            help = true;
            return true;
        }
        if (a == "--headless") continue;
        if (a == "--realtime") {
            options.Realtime = true;
            continue;
        }
        const bool takesValue = a == "--ticks" || a == "--seed" || a == "--keys" || a == "--trace" ||
                                a == "--ini" || a == "--shot" || a == "--state" || a == "--sas";
        if (!takesValue) {
            error = "unknown argument \"" + a + "\"";
            return false;
        }
        if (i + 1 >= args.size()) {
            error = a + " needs a value";
            return false;
        }
        const std::string& v = args[++i];
        if (a == "--ticks") {
            if (!ParseDecimal(std::string_view(v), options.Ticks) || options.Ticks < 0) {
                error = "--ticks wants a whole number of ticks, 0 or more, not \"" + v + "\"";
                return false;
            }
            haveTicks = true;
        } else if (a == "--seed") {
            uint32_t seed = 0;
            if (!ParseDecimal(std::string_view(v), seed)) {
                error = "--seed wants a whole number from 0 to 4294967295, not \"" + v + "\"";
                return false;
            }
            options.Seed = seed;
        } else if (a == "--keys") {
            options.KeysPath = v;
        } else if (a == "--trace") {
            options.TracePath = v;
        } else if (a == "--ini") {
            options.IniPath = v;
        } else if (a == "--state") {
            options.StatePath = v;
        } else if (a == "--sas") {
            options.SasPort = v;
        } else {  // --shot
            const size_t colon = v.find(':');
            int64_t tick = 0;
            if (colon == std::string::npos || !ParseDecimal(std::string_view(v).substr(0, colon), tick) ||
                colon + 1 >= v.size()) {
                error = "--shot wants TICK:FILE.png, not \"" + v + "\"";
                return false;
            }
            options.Shots.emplace_back(tick, v.substr(colon + 1));
        }
    }
    if (!haveTicks) {
        error = "--ticks N is required with --headless";
        return false;
    }
    for (const auto& [tick, file] : options.Shots) {
        if (tick < 1 || tick > options.Ticks) {
            error = "--shot " + std::to_string(tick) + ":" + file + ": the tick must be from 1 to --ticks (" +
                    std::to_string(options.Ticks) + ")";
            return false;
        }
    }
    return true;
}

}  // namespace korvath
