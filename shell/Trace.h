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

namespace korvath {

struct SoundEvent {
    bool Play;  // false: stop
    int Index;
};

// Passes every call to the platform underneath and notes the sounds.
class SoundRecorder : public Platform {
public:
    explicit SoundRecorder(Platform& inner) : inner_(inner) {}

    bool CanDraw() override { return inner_.CanDraw(); }
    void Draw(ImageList list, int index, int x, int y) override { inner_.Draw(list, index, x, y); }
    void Stretch(ImageList list, int index, int l, int t, int r, int b) override {
        inner_.Stretch(list, index, l, t, r, b);
    }
    int Width(ImageList list, int index) override { return inner_.Width(list, index); }
    void Play(int index) override {
        sounds_.push_back({true, index});
        inner_.Play(index);
    }
    void Stop(int index) override {
        sounds_.push_back({false, index});
        inner_.Stop(index);
    }
    void Text(int x, int y, std::string_view text) override { inner_.Text(x, y, text); }
    int FrameRate() override { return inner_.FrameRate(); }
    void Flip() override { inner_.Flip(); }

    const std::vector<SoundEvent>& Sounds() const { return sounds_; }
    void ClearSounds() { sounds_.clear(); }

private:
    Platform& inner_;
    std::vector<SoundEvent> sounds_;
};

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
