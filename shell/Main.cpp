// The korvath program: the cabinet in a window, or the headless runner.
#include <SDL2/SDL.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "core/BuildConfig.h"
#include "core/Report.h"
#include "machine/Form.h"
#include "math/ReelsMath.h"
#include "platform/Assets.h"
#include "platform/Notify.h"
#include "platform/sdl/SdlPlatform.h"
#include "shell/CommandLine.h"
#include "shell/Headless.h"
#include "shell/Identity.h"
#include "shell/FloorStart.h"
#include "shell/Session.h"
#include "state/Config.h"
#include "state/Paths.h"
#include "state/StateKeeper.h"

namespace korvath {
namespace {

int RunWindow(const WindowOptions& options) {
    // Errors before the window can draw (its places, its assets) go to
    // stderr only: without the pictures and the font it could show nothing.
    Places places;
    if (std::string error; !ProgramPlaces(options.IniPath, places, error)) {
        Report(std::cerr, error);
        return 1;
    }
    std::shared_ptr<const Assets> assets;
    try {
        assets = LoadAssets(places.AssetDir);
    } catch (const AssetError& e) {
        Report(std::cerr, e.what());
        return 1;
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
        return 1;
    }

    Session session(*window, std::cerr);
    if (!options.TracePath.empty() && !session.OpenTrace(options.TracePath, true, error)) {
        Report(std::cerr, error);
        return 1;
    }
    Machine& m = session.machine();

    StartupOptions startup;
    startup.IniPath = places.IniPath;
    startup.CombPath = places.CombPath;
    if (const std::string problem = IniProblem(places.IniPath, false); !problem.empty()) Report(std::cerr, problem);
    startup.Progress = [&window](double f) { return window->ShowProgress("Building the combination table", f); };
    try {
        session.Start(startup);
    } catch (const BuildCancelled& e) {
        Report(std::cerr, std::string(e.what()) + "; start the program again to build it");
        return 1;
    } catch (const std::exception& e) {
        // The window stays open without ticks until it is closed.
        error = e.what();
        window->ShowError(error);
    }
    // The credit and the meters live in the state file.
    const std::string statePath =
        m.TimerEnabled ? StatePathFor(places, options.StatePath, StateFileSetting(places.IniPath)) : std::string();
    if (!statePath.empty() && !session.KeepState(statePath, error)) {
        // Without its state file the machine could lose a player's credit:
        // it does not start, as after any failed start-up.
        window->ShowError(error);
        m.TimerEnabled = false;
    }
    MachineIdentity identity;
    if (m.TimerEnabled) {
        IdentitySources sources;
        sources.CombPath = places.CombPath;
        sources.AssetDir = places.AssetDir;
        sources.StatePath = statePath;
        sources.TestMode = m.TestMode == TestModeCode;
        std::vector<std::string> faults;
        identity = PowerUpIdentity(sources, faults);
        for (const std::string& f : faults) Report(std::cerr, "note: the identity lacks a figure: " + f);
    }
    if (m.TimerEnabled) {
        FloorStartOptions floor;
        floor.IniPath = places.IniPath;
        floor.PortOverride = options.SasPort;
        floor.AssetDir = places.AssetDir;
        AttachFloorLinkFromSettings(session, floor, identity, std::cerr);
    }
    if (!session.Begin(error, identity)) window->ShowError(error);
    const bool started = m.TimerEnabled;
    // Under systemd (Type=notify): start-up is done; the frame loop is alive.
    // A start-up that failed is not reported ready: the error stays on the
    // screen until the service manager gives up on the start.
    ServiceNotifier service;
    if (started)
        service.Ready();
    else
        service.Send("STATUS=start-up failed: " + (error.empty() ? std::string("see the screen and the journal") : error));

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
