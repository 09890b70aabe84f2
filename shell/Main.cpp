// The korvath program: the cabinet in a window, or the headless runner.
#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "core/BuildConfig.h"
#include "core/Report.h"
#include "core/WallClock.h"
#include "machine/Form.h"
#include "math/ReelsMath.h"
#include "platform/Assets.h"
#include "platform/Notify.h"
#include "platform/sdl/SdlPlatform.h"
#include "shell/CommandLine.h"
#include "shell/Headless.h"
#include "shell/Session.h"
#include "state/Config.h"
#include "state/Paths.h"
#include "state/StateKeeper.h"

namespace korvath {
namespace {

// The service manager's status line: one line of text.
std::string StatusLine(const std::string& text) {
    std::string line = "STATUS=" + text;
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    return line;
}

int RunWindow(const WindowOptions& options) {
    // Under systemd (Type=notify) a start-up that fails says why in the
    // service's status line and ends the program at once with status 1, so
    // that the service fails and its start limit applies; outside it the
    // error stays on the screen until the window is closed.
    ServiceNotifier service;
    const auto startFailed = [&service](const std::string& error, bool reported = false) {
        if (!reported) Report(std::cerr, error);
        if (service.Send(StatusLine("start-up failed: " + error))) service.Barrier(std::chrono::seconds(2));
        return 1;
    };
    // Errors before the window can draw (its places, its assets) go to
    // stderr only: without the pictures and the font it could show nothing.
    Places places;
    if (std::string error; !ProgramPlaces(options.IniPath, places, error)) return startFailed(error);
    std::shared_ptr<const Assets> assets;
    try {
        assets = LoadAssets(places.AssetDir);
    } catch (const AssetError& e) {
        // Installed, the assets come with the package, not from a build.
        if (places.Installed && !e.Problem.empty() && !std::getenv("KORVATH_ASSETS"))
            return startFailed(e.Problem + "; install the package again: apt-get install --reinstall korvath");
        return startFailed(e.what());
    }

    std::string error;
    SdlPlatform::Setup setup;
    setup.Scale = WindowScaleSetting(options, places.IniPath);
    setup.FullScreen = options.FullScreen || options.Kiosk;
    setup.AlwaysActive = options.Kiosk;
    std::unique_ptr<SdlPlatform> window = SdlPlatform::Open(assets, error, setup);
    if (!window) {
        if (error.empty()) error = "korvath: no display to open the window on; use --headless to run without one";
        std::cerr << error + "\n" << std::flush;  // the platform's text has its own "korvath: "
        if (service.Send(StatusLine("start-up failed: " + error))) service.Barrier(std::chrono::seconds(2));
        return 1;
    }

    Session session(*window, std::cerr);
    if (!options.TracePath.empty() && !session.OpenTrace(options.TracePath, true, error)) return startFailed(error);
    Machine& m = session.machine();

    Session::PowerUpOptions powerUp;
    powerUp.Startup.IniPath = places.IniPath;
    powerUp.Startup.CombPath = places.CombPath;
    powerUp.PackagedCombPath = places.PackagedCombPath;
    if (const std::string problem = IniProblem(places.IniPath, false); !problem.empty()) Report(std::cerr, problem);
    powerUp.Startup.Progress = [&window](double f) { return window->ShowProgress("Building the combination table", f); };
    // The credit and the meters live in the state file.
    powerUp.StatePath = StatePathFor(places, options.StatePath, StateFileSetting(places.IniPath));
    powerUp.Identity = true;
    powerUp.AssetDir = places.AssetDir;
    powerUp.SasPort = options.SasPort;
    // The frames come when they can: the floor link's timeouts run on the
    // monotonic clock, not on the ticks.
    powerUp.MachineClockMs = [] { return MonotonicMilliseconds(); };
    switch (session.PowerUp(powerUp, error)) {
        case Session::PowerUpFault::None: break;
        case Session::PowerUpFault::Cancelled:
            Report(std::cerr, error + "; start the program again to build it");
            return 1;
        case Session::PowerUpFault::Startup:
        case Session::PowerUpFault::StateFile:
        case Session::PowerUpFault::FirstSave:
            // The window stays open without ticks until it is closed.
            window->ShowError(error);
            break;
    }
    const bool started = m.TimerEnabled;
    if (!started && service.Enabled())
        return startFailed(error.empty() ? std::string("see the journal") : error, true);  // shown, so reported
    // Under systemd (Type=notify): start-up is done; the frame loop is alive.
    // The status line says whether the machine plays or stands locked up,
    // and why.
    service.Ready();
    std::string status;

    SdlPlatform::Handlers handlers;
    handlers.KeyDown = [&](uint16_t key, uint8_t shift) {
        switch (session.KeyDown(key, shift)) {
            case FormAction::Close: window->Close(); break;
            case FormAction::SwitchScreenMode: window->ToggleFullScreen(); break;
            case FormAction::None: break;
        }
    };
    handlers.Tick = [&] {
        service.Alive();
        session.Tick();
        if (!service.Enabled()) return;
        std::string now = session.Locked()
                              ? StatusLine("locked up: " + session.LockupTitle() + ": " + session.LockupReason())
                              : StatusLine("running");
        if (now != status && service.Send(now)) status = std::move(now);
    };
    window->SetTimer(m.TimerInterval, m.TimerEnabled);
    window->Run(handlers);
    session.PowerDown();
    if (!session.Close(error)) {
        Report(std::cerr, error);
        return 1;
    }
    // A start-up that failed is not a successful run, even after the window
    // was closed in the ordinary way.
    return started ? 0 : 1;
}

int Main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool headless = false;
    for (const std::string& a : args) headless = headless || a == "--headless";

    if (headless) {
        HeadlessOptions options;
        bool help = false;
        std::string error;
        if (!ParseHeadlessArgs(args, options, help, error)) {
            std::cerr << "korvath: " << error << "\n\n" << HeadlessUsage();
            return 2;
        }
        if (help) {
            std::cout << ProgramUsage();
            return 0;
        }
        // Installed, comb.tab is kept in the state folder and game.ini read
        // from its usual places; from the build folder all stays as it was.
        Places places;
        if (!ProgramPlaces(options.IniPath, places, error)) {
            Report(std::cerr, error);
            return 1;
        }
        if (places.Installed) {
            options.AssetDir = places.AssetDir;
            options.IniPath = places.IniPath;
            options.CombPath = places.CombPath;
            options.PackagedCombPath = places.PackagedCombPath;
        }
        options.Identity = true;
        return RunHeadless(options);
    }

    WindowOptions options;
    if (const char* env = std::getenv("KORVATH_TRACE"); env && *env) options.TracePath = env;
    CommandLineRequest request;
    std::string error;
    if (!ParseWindowArgs(args, options, request, error)) {
        std::cerr << "korvath: " << error << "\n\n" << ProgramUsage();
        return 2;
    }
    if (request == CommandLineRequest::Help) {
        std::cout << ProgramUsage();
        return 0;
    }
    if (request == CommandLineRequest::Version) {
        std::cout << VersionLine() << "\n";
        return 0;
    }
    return RunWindow(options);
}

}  // namespace
}  // namespace korvath

int main(int argc, char** argv) { return korvath::Main(argc, argv); }
