// One run of the cabinet over any platform: start-up, the state file, every
// tick with its save and its trace line, and the close. The window and the
// headless runner are thin hosts around it: they bring the platform, the
// keys and the timer.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "core/Machine.h"
#include "platform/SoundRecorder.h"
#include "shell/Form.h"
#include "shell/StateKeeper.h"
#include "shell/Trace.h"

namespace korvath {

class Session {
public:
    // Messages for the operator go to err.
    Session(Platform& platform, std::ostream& err);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Machine& machine() { return m_; }
    const Machine& machine() const { return m_; }

    // Writes the trace to path. False with `error` when it cannot be created.
    bool OpenTrace(const std::string& path, bool flushEachLine, std::string& error);

    // Runs the start-up; throws what FormCreate throws.
    void Start(const StartupOptions& options);

    // Keeps the machine in the state file at path: goes on from the state
    // saved there and saves after every tick. False with `error` when the file
    // cannot be used; what the restore did is reported to the operator.
    bool KeepState(const std::string& path, std::string& error);

    // After start-up: the first save and the trace's line of tick 0, when the
    // start-up succeeded (the frame timer is on).
    void Begin();

    // A key-down from the cabinet, before the next tick.
    FormAction KeyDown(uint16_t key, uint8_t shift) { return FormKeyDown(m_, key, shift); }

    // One frame timer tick: the game's tick, the save, the trace line.
    void Tick();

    // The ticks run so far.
    int64_t Ticks() const { return tick_; }

    // Runs the close handler and closes the trace. False with `error` when
    // the trace lost lines.
    bool Close(std::string& error);

private:
    void Save();

    std::ostream& err_;
    SoundRecorder platform_;
    Machine m_;
    TraceWriter trace_;
    StateKeeper keeper_;
    bool keeping_ = false;
    int64_t tick_ = 0;
};

}  // namespace korvath
