// The machine trace: one JSON object per line with the machine's variables
// after start-up and after every tick, and the sounds started and stopped
// during that tick. Written by the headless runner and, on request, by the
// window.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/Machine.h"
#include "platform/SoundRecorder.h"

namespace korvath {

class TraceWriter {
public:
    TraceWriter() = default;
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    // Creates (truncates) the file; false with `error` set when it cannot.
    bool Open(const std::string& path, std::string& error);
    bool IsOpen() const { return file_ != nullptr; }
    // Hands every line to the file at once (for a trace that another program
    // watches while the window runs); otherwise lines are written in blocks.
    void FlushEachLine(bool on) { flushEachLine_ = on; }

    // Appends the line of `tick`.
    void Write(int64_t tick, const Machine& m, const std::vector<SoundEvent>& sounds);

    // Flushes and closes; false with `error` set when anything written was
    // lost (disk full, I/O error).
    bool Close(std::string& error);

    // The line of `tick` without its newline (for tests and tools).
    static std::string Format(int64_t tick, const Machine& m, const std::vector<SoundEvent>& sounds);

private:
    void Flush();

    std::FILE* file_ = nullptr;
    std::string path_;
    std::vector<char> buffer_;
    bool failed_ = false;
    bool flushEachLine_ = false;
};

}  // namespace korvath
