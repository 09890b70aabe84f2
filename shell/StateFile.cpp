#include "shell/StateFile.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <stdexcept>

#include "bonus/vBonus.h"
#include "core/CashMeters.h"
#include "core/Crc32.h"
#include "features/vHell.h"
#include "reels/vReels.h"

namespace korvath {

namespace {

constexpr char kMark[8] = {'K', 'V', 'S', 'T', 'A', 'T', 'E', '\n'};
constexpr size_t kHeaderSize = 8 + 4 + 4 + 8;

void PutLe(std::vector<uint8_t>& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint64_t GetLe(const uint8_t* p, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// Writes the fields in order.
class Encoder {
public:
    explicit Encoder(std::vector<uint8_t>& out) : out_(out) {}
    void U8(const char*, uint8_t v, int = 0, int = 255) { PutLe(out_, v, 1); }
    void U16(const char*, uint16_t v) { PutLe(out_, v, 2); }
    void U32(const char*, uint32_t v) { PutLe(out_, v, 4); }
    void I32(const char*, int32_t v) { PutLe(out_, static_cast<uint32_t>(v), 4); }
    void I32(const char*, int32_t v, int32_t, int32_t) { I32(nullptr, v); }
    void I32(const char*, int32_t v, std::initializer_list<int32_t>) { I32(nullptr, v); }
    void Bool(const char*, bool v) { PutLe(out_, v ? 1 : 0, 1); }
    void Code(const char*, uint8_t v) { PutLe(out_, v, 1); }

private:
    std::vector<uint8_t>& out_;
};

// Reads the fields in order and checks each against what the game can hold.
// The first fault is kept; reading goes on harmlessly after it.
class Decoder {
public:
    explicit Decoder(std::span<const uint8_t> in) : in_(in) {}

    void U8(const char* name, uint8_t& v, int lo = 0, int hi = 255) {
        const uint8_t x = static_cast<uint8_t>(Take(1));
        if (x < lo || x > hi) Fail(name, x);
        v = x;
    }
    void U16(const char*, uint16_t& v) { v = static_cast<uint16_t>(Take(2)); }
    void U32(const char*, uint32_t& v) { v = static_cast<uint32_t>(Take(4)); }
    void I32(const char*, int32_t& v) { v = static_cast<int32_t>(static_cast<uint32_t>(Take(4))); }
    void I32(const char* name, int32_t& v, int32_t lo, int32_t hi) {
        I32(name, v);
        if (v < lo || v > hi) Fail(name, v);
    }
    void I32(const char* name, int32_t& v, std::initializer_list<int32_t> allowed) {
        I32(name, v);
        if (std::find(allowed.begin(), allowed.end(), v) == allowed.end()) Fail(name, v);
    }
    void Bool(const char* name, bool& v) {
        const uint64_t x = Take(1);
        if (x > 1) Fail(name, static_cast<int64_t>(x));
        v = x == 1;
    }
    void Code(const char* name, uint8_t& v) {
        v = static_cast<uint8_t>(Take(1));
        if (!IsGameStateCode(v)) Fail(name, v);
    }

    void Fail(const char* name, int64_t value) {
        if (error_.empty()) error_ = std::string(name) + " holds " + std::to_string(value) + ", which the game never does";
    }
    bool AtEnd() const { return at_ == in_.size(); }
    bool Short() const { return short_; }
    const std::string& Error() const { return error_; }

private:
    uint64_t Take(int bytes) {
        if (at_ + bytes > in_.size()) {
            short_ = true;
            at_ = in_.size();
            return 0;
        }
        const uint64_t v = GetLe(in_.data() + at_, bytes);
        at_ += bytes;
        return v;
    }

    std::span<const uint8_t> in_;
    size_t at_ = 0;
    bool short_ = false;
    std::string error_;
};

constexpr std::initializer_list<int32_t> kLineCounts = {1, 3, 5, 7, 9};
constexpr std::initializer_list<int32_t> kLineCountsOrNone = {0, 1, 3, 5, 7, 9};
constexpr std::initializer_list<int32_t> kCountSteps = {0, 1, 10, 100, 1000, 10000, 100000,
                                                       1000000, 10000000, 100000000, 1000000000};

// Every saved field, in the order of the payload. Adding a field to the
// machine means adding it here and raising kStateFormat.
template <class M, class V>
void Fields(M& m, V& v) {
    v.U16("StateTicks", m.StateTicks);
    v.U16("AnimTicks", m.AnimTicks);
    v.U16("LineTicks", m.LineTicks);
    v.U16("DelayTicks", m.DelayTicks);
    v.U16("CountTicks", m.CountTicks);
    v.Code("GameState", m.GameState);
    v.Code("PrevGameState", m.PrevGameState);

    v.I32("Lines", m.Lines, kLineCountsOrNone);
    v.I32("BetPerLine", m.BetPerLine, 1, 20);
    v.I32("SavedLines", m.SavedLines, kLineCounts);
    v.I32("SavedBetPerLine", m.SavedBetPerLine, 1, 20);
    v.I32("LastBet", m.LastBet);
    v.I32("PlayedLines", m.PlayedLines, kLineCountsOrNone);

    v.I32("Credit", m.Credit);
    v.I32("Win", m.Win);
    v.I32("Paid", m.Paid);
    v.I32("TotalIn", m.TotalIn);
    v.I32("TotalOut", m.TotalOut);
    v.I32("Store", m.Store);
    v.I32("AvailablePrize", m.AvailablePrize);
    v.I32("AvailableMult", m.AvailableMult);
    v.I32("MoneyInserted", m.MoneyInserted);
    v.I32("MoneyPaidOut", m.MoneyPaidOut);
    v.I32("MoneyDiscarded", m.MoneyDiscarded);
    // The credit values never change; a table with other values is damage.
    static constexpr int32_t kDenominations[5] = {5, 10, 20, 50, 100};
    for (int i = 0; i < 5; ++i) v.I32("Denominations", m.Denominations[i], kDenominations[i], kDenominations[i]);
    v.I32("DenominationIndex", m.DenominationIndex, 0, 4);
    v.I32("HelpPage", m.HelpPage, 1, 5);

    v.Bool("BtnStart", m.BtnStart);
    v.Bool("BtnLines1", m.BtnLines1);
    v.Bool("BtnLines3", m.BtnLines3);
    v.Bool("BtnLines5", m.BtnLines5);
    v.Bool("BtnLines7", m.BtnLines7);
    v.Bool("BtnLines9", m.BtnLines9);
    v.Bool("BtnBet", m.BtnBet);
    v.Bool("BtnHelp", m.BtnHelp);
    v.Bool("BtnPayout", m.BtnPayout);
    v.Bool("BtnService", m.BtnService);
    v.Bool("BtnBill", m.BtnBill);
    v.U16("KeyLatch", m.KeyLatch);
    v.U8("ShiftLatch", m.ShiftLatch);

    v.U32("RandSeed", m.RandSeed);
    for (uint8_t& s : m.Screen) v.U8("Screen", s, 0, 10);
    for (uint8_t& c : m.WinCells) v.U8("WinCells", c, 0, 1);
    for (uint8_t& w : m.WinLines) v.U8("WinLines", w, 0, 1);
    v.I32("DrawnPrize", m.DrawnPrize);
    v.I32("DrawnPrizeResult", m.DrawnPrizeResult);

    v.I32("SpinSeed", m.SpinSeed);
    for (uint8_t& r : m.LineNumberRow) v.U8("LineNumberRow", r, 0, 8);
    v.I32("CurrentLine", m.CurrentLine, -1, 8);  // -1: no line on show
    v.Bool("SecondWinShown", m.SecondWinShown);
    v.Bool("LineCycling", m.LineCycling);
    v.Bool("QuickStop", m.QuickStop);
    v.I32("CountStep", m.CountStep, kCountSteps);
    v.I32("DifferencePrize", m.DifferencePrize);
    v.I32("FreeGamesCounted", m.FreeGamesCounted);
    v.I32("ScatterReel", m.ScatterReel, {0, 1, 2, 3, 4, 255});
    for (auto& reel : m.ScatterFrames)
        for (uint8_t& f : reel) v.U8("ScatterFrames", f, 0, 9);
    v.I32("BonusScatters", m.BonusScatters, 0, 5);
    v.I32("FreeScatters", m.FreeScatters, 0, 5);
    v.I32("FreeGames", m.FreeGames);
    v.I32("FreeGamesWin", m.FreeGamesWin);
    v.Bool("DealerReplaced", m.DealerReplaced);

    for (int32_t& c : m.CardValue) v.I32("CardValue", c, 0, 52);
    for (int32_t& f : m.CardFlip) v.I32("CardFlip", f, 0, 7);
    v.I32("ChosenCard", m.ChosenCard, 0, 4);

    for (int32_t& f : m.BonusFrame) v.I32("BonusFrame", f, 0, 96);
    for (int32_t& p : m.BonusPrize) v.I32("BonusPrize", p);
    for (int32_t& x : m.BonusMult) v.I32("BonusMult", x, -1, 1000);
    v.I32("BonusChosen", m.BonusChosen, -1, 4);

    v.I32("SuperWin", m.SuperWin);
    v.I32("SuperWinDigits", m.SuperWinDigits, 0, 12);
}

// Rules that tie fields together: each game knows its own.
std::string CheckTogether(const Machine& m) {
    if (std::string e = CheckReelsGame(m); !e.empty()) return e;
    if (std::string e = CheckBonusGame(m); !e.empty()) return e;
    return CheckSuperWin(m);
}

}  // namespace

std::vector<uint8_t> EncodeMachineState(const Machine& m) {
    std::vector<uint8_t> out;
    out.reserve(400);
    Encoder e(out);
    // The encoder only reads; the field list is shared with the decoder.
    Fields(const_cast<Machine&>(m), e);
    return out;
}

bool DecodeMachineState(std::span<const uint8_t> payload, Machine& m, std::string& error) {
    Machine next = m;
    Decoder d(payload);
    Fields(next, d);
    if (d.Short()) {
        error = "the saved machine is shorter than this version's";
        return false;
    }
    if (!d.AtEnd()) {
        error = "the saved machine is longer than this version's";
        return false;
    }
    if (!d.Error().empty()) {
        error = d.Error();
        return false;
    }
    if (std::string e = CheckTogether(next); !e.empty()) {
        error = e;
        return false;
    }
    m = std::move(next);
    return true;
}

std::vector<uint8_t> MakeStateSlot(uint64_t sequence, std::span<const uint8_t> payload) {
    // The payload is some 360 bytes; a slot must never spill into the next.
    if (kHeaderSize + payload.size() + 4 > kStateSlotSize) throw std::length_error("state payload exceeds its slot");
    std::vector<uint8_t> slot(kMark, kMark + sizeof kMark);
    slot.reserve(kStateSlotSize);
    PutLe(slot, kStateFormat, 4);
    PutLe(slot, payload.size(), 4);
    PutLe(slot, sequence, 8);
    slot.insert(slot.end(), payload.begin(), payload.end());
    PutLe(slot, Crc32(slot.data(), slot.size()), 4);
    slot.resize(std::max(slot.size(), kStateSlotSize), 0);
    return slot;
}

StateSlot ReadStateSlot(std::span<const uint8_t> bytes) {
    StateSlot s;
    if (bytes.empty()) {
        s.Empty = true;
        s.Fault = "it is empty";
        return s;
    }
    if (bytes.size() < kHeaderSize) {
        s.Fault = "it is cut short";
        return s;
    }
    if (std::memcmp(bytes.data(), kMark, sizeof kMark) != 0) {
        s.Fault = "it does not begin with the mark of a saved state";
        return s;
    }
    const uint64_t format = GetLe(bytes.data() + 8, 4);
    const uint64_t length = GetLe(bytes.data() + 12, 4);
    if (format != kStateFormat) {
        s.Fault = "it was written in format " + std::to_string(format) + ", and this program reads format " +
                  std::to_string(kStateFormat);
        return s;
    }
    if (length > kStateSlotSize - kHeaderSize - 4) {
        s.Fault = "its length field is damaged";
        return s;
    }
    if (bytes.size() < kHeaderSize + length + 4) {
        s.Fault = "it is cut short";
        return s;
    }
    const uint32_t stored = static_cast<uint32_t>(GetLe(bytes.data() + kHeaderSize + length, 4));
    if (Crc32(bytes.data(), kHeaderSize + length) != stored) {
        s.Fault = "its checksum does not match (a write was cut off, or the storage is damaged)";
        return s;
    }
    s.Sequence = GetLe(bytes.data() + 16, 8);
    s.Payload.assign(bytes.begin() + kHeaderSize, bytes.begin() + kHeaderSize + length);
    Machine probe;
    std::string error;
    if (!DecodeMachineState(s.Payload, probe, error)) {
        s.Fault = "its contents are damaged: " + error;
        return s;
    }
    s.Valid = true;
    return s;
}

StateFileContents ParseStateFile(std::span<const uint8_t> bytes) {
    StateFileContents c;
    c.Empty = bytes.empty();
    for (int i = 0; i < 2; ++i) {
        const size_t from = std::min(bytes.size(), i * kStateSlotSize);
        const size_t to = std::min(bytes.size(), (i + 1) * kStateSlotSize);
        c.Slots[i] = ReadStateSlot(bytes.subspan(from, to - from));
    }
    for (int i = 0; i < 2; ++i) {
        if (!c.Slots[i].Valid) continue;
        if (c.Newest < 0 || c.Slots[i].Sequence > c.Slots[c.Newest].Sequence) c.Newest = i;
    }
    if (c.Newest < 0)
        c.Fault = "neither saved state is usable: slot 1 " + c.Slots[0].Fault + "; slot 2 " + c.Slots[1].Fault;
    return c;
}

}  // namespace korvath
