// The machine trace in JSON Lines, formatted by hand into a large buffer: a
// long headless run must not be dominated by its output.
#include "shell/Trace.h"

#include <cerrno>
#include <charconv>
#include <cstring>

namespace korvath {

namespace {

constexpr size_t kFlushAt = 1 << 16;

class LineBuilder {
public:
    explicit LineBuilder(std::vector<char>& out) : out_(out) {}

    void Raw(std::string_view s) { out_.insert(out_.end(), s.begin(), s.end()); }

    void Number(int64_t v) {
        char digits[24];
        const auto r = std::to_chars(digits, digits + sizeof digits, v);
        out_.insert(out_.end(), digits, r.ptr);
    }

    // ,"name":value  (the first key has no comma before it)
    void Key(const char* name) {
        out_.push_back(first_ ? '{' : ',');
        first_ = false;
        out_.push_back('"');
        Raw(name);
        Raw("\":");
    }
    void Field(const char* name, int64_t v) {
        Key(name);
        Number(v);
    }
    template <typename T, size_t N>
    void Field(const char* name, const T (&values)[N]) {
        Key(name);
        out_.push_back('[');
        for (size_t i = 0; i < N; ++i) {
            if (i) out_.push_back(',');
            Number(static_cast<int64_t>(values[i]));
        }
        out_.push_back(']');
    }
    void Sounds(const std::vector<SoundEvent>& sounds) {
        Key("sounds");
        out_.push_back('[');
        for (size_t i = 0; i < sounds.size(); ++i) {
            if (i) out_.push_back(',');
            Raw(sounds[i].Play ? "[\"play\"," : "[\"stop\",");
            Number(sounds[i].Index);
            out_.push_back(']');
        }
        Raw("]}");
    }

private:
    std::vector<char>& out_;
    bool first_ = true;
};

void AppendLine(std::vector<char>& out, int64_t tick, const Machine& m, const std::vector<SoundEvent>& sounds) {
    LineBuilder b(out);
    b.Field("tick", tick);
    b.Field("GameState", m.GameState);
    b.Field("StateTicks", m.StateTicks);
    b.Field("AnimTicks", m.AnimTicks);
    b.Field("LineTicks", m.LineTicks);
    b.Field("DelayTicks", m.DelayTicks);
    b.Field("CountTicks", m.CountTicks);
    b.Field("RandSeed", m.RandSeed);  // unsigned
    b.Field("Credit", m.Credit);
    b.Field("Win", m.Win);
    b.Field("Paid", m.Paid);
    b.Field("TotalIn", m.TotalIn);
    b.Field("TotalOut", m.TotalOut);
    b.Field("Store", m.Store);
    b.Field("AvailablePrize", m.AvailablePrize);
    b.Field("AvailableMult", m.AvailableMult);
    b.Field("Lines", m.Lines);
    b.Field("BetPerLine", m.BetPerLine);
    b.Field("SavedLines", m.SavedLines);
    b.Field("SavedBetPerLine", m.SavedBetPerLine);
    b.Field("PlayedLines", m.PlayedLines);
    b.Field("LastBet", m.LastBet);
    b.Field("FreeGames", m.FreeGames);
    b.Field("FreeGamesWin", m.FreeGamesWin);
    b.Field("DifferencePrize", m.DifferencePrize);
    b.Field("FreeGamesCounted", m.FreeGamesCounted);
    b.Field("SpinSeed", m.SpinSeed);
    b.Field("SuperWin", m.SuperWin);
    b.Field("SuperWinDigits", m.SuperWinDigits);
    b.Field("HelpPage", m.HelpPage);
    b.Field("DenominationIndex", m.DenominationIndex);
    b.Field("Screen", m.Screen);
    b.Field("WinLines", m.WinLines);
    b.Field("WinCells", m.WinCells);
    b.Field("CurrentLine", m.CurrentLine);
    b.Field("SecondWinShown", m.SecondWinShown);
    b.Field("LineCycling", m.LineCycling);
    b.Field("QuickStop", m.QuickStop);
    b.Field("BonusScatters", m.BonusScatters);
    b.Field("FreeScatters", m.FreeScatters);
    b.Field("ScatterReel", m.ScatterReel);
    b.Field("CountStep", m.CountStep);
    b.Field("CardValue", m.CardValue);
    b.Field("CardFlip", m.CardFlip);
    b.Field("ChosenCard", m.ChosenCard);
    b.Field("DealerReplaced", m.DealerReplaced);
    b.Field("BonusFrame", m.BonusFrame);
    b.Field("BonusPrize", m.BonusPrize);
    b.Field("BonusMult", m.BonusMult);
    b.Field("BonusChosen", m.BonusChosen);
    b.Sounds(sounds);
}

}  // namespace

TraceWriter::~TraceWriter() {
    std::string ignored;
    Close(ignored);
}

bool TraceWriter::Open(const std::string& path, std::string& error) {
    std::string ignored;
    Close(ignored);
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) {
        error = "cannot write the trace file " + path + ": " + std::strerror(errno) +
                "; check that its folder exists and is writable";
        return false;
    }
    path_ = path;
    failed_ = false;
    buffer_.clear();
    buffer_.reserve(kFlushAt * 2);
    return true;
}

void TraceWriter::Write(int64_t tick, const Machine& m, const std::vector<SoundEvent>& sounds) {
    if (file_ == nullptr) return;
    AppendLine(buffer_, tick, m, sounds);
    buffer_.push_back('\n');
    if (buffer_.size() >= kFlushAt || flushEachLine_) {
        Flush();
        if (flushEachLine_ && std::fflush(file_) != 0) failed_ = true;
    }
}

void TraceWriter::Flush() {
    if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) failed_ = true;
    buffer_.clear();
}

bool TraceWriter::Close(std::string& error) {
    if (file_ == nullptr) return true;
    Flush();
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    if (failed_) {
        error = "writing the trace file " + path_ + " failed (disk full?); the trace is incomplete";
        return false;
    }
    return true;
}

std::string TraceWriter::Format(int64_t tick, const Machine& m, const std::vector<SoundEvent>& sounds) {
    std::vector<char> out;
    AppendLine(out, tick, m, sounds);
    return std::string(out.begin(), out.end());
}

}  // namespace korvath
