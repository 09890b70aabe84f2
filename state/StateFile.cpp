#include "state/StateFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <initializer_list>
#include <stdexcept>

#include "bonus/vBonus.h"
#include "core/CashMeters.h"
#include "core/Crc32.h"
#include "core/FileError.h"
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
    void U64(const char*, uint64_t v) { PutLe(out_, v, 8); }
    void I64(const char*, int64_t v) { PutLe(out_, static_cast<uint64_t>(v), 8); }
    void Str(const char*, const std::string& v, size_t max) {
        const size_t n = std::min(v.size(), max);
        PutLe(out_, n, 2);
        out_.insert(out_.end(), v.begin(), v.begin() + static_cast<std::ptrdiff_t>(n));
    }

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
    void U64(const char*, uint64_t& v) { v = Take(8); }
    void I64(const char*, int64_t& v) { v = static_cast<int64_t>(Take(8)); }
    void Str(const char* name, std::string& v, size_t max) {
        const size_t n = static_cast<size_t>(Take(2));
        if (n > max) Fail(name, static_cast<int64_t>(n));
        const size_t take = std::min(n, in_.size() - at_);
        if (take < n) short_ = true;
        v.assign(reinterpret_cast<const char*>(in_.data() + at_), take);
        at_ += take;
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

// The audit section that follows the machine in a slot, in its fixed order.
// The events are not in the slot: they are records of the ring after the
// slots, and LastEventSeq says which of them the slot's machine has seen.
template <class A, class V>
void AuditFields(A& a, V& v) {
    for (uint64_t& x : a.Lifetime.Values) v.U64("lifetime meter", x);
    for (uint64_t& x : a.Period.Values) v.U64("period meter", x);
    v.U64("LastEventSeq", a.LastEventSeq);
    v.I32("StartCredit", a.StartCredit);
    v.I32("StartTotalIn", a.StartTotalIn);
    v.I32("StartTotalOut", a.StartTotalOut);
    v.I32("BonusWinBefore", a.BonusWinBefore);
    v.I32("DoubleUpStake", a.DoubleUpStake);
    MachineIdentity& id = a.Identity;
    v.Str("Version", id.Version, 64);
    v.Str("Commit", id.Commit, 64);
    v.Str("CombSha256", id.CombSha256, 64);
    v.Str("ProgramSha256", id.ProgramSha256, 64);
    v.Str("AssetsSha256", id.AssetsSha256, 64);
    v.Str("StatePath", id.StatePath, kStatePathMax);
    v.Bool("TestMode", id.TestMode);
    v.I64("PowerUpTime", id.PowerUpTime);
    uint8_t locked = static_cast<uint8_t>(a.Locked);
    v.U8("Lockup", locked, 0, kLockupLast);
    a.Locked = static_cast<Lockup>(locked);
    v.Str("LockupText", a.LockupText, kLockupTextSize);
}

// A recalled game, in its fixed order: the same fields in the slot (the game
// in progress) and in a record of the recall ring (a complete game).
template <class G, class V>
void RecallGameFields(G& g, V& v) {
    v.U64("recall Number", g.Number);
    v.I64("recall Time", g.Time);
    v.U16("recall FreeIndex", g.FreeIndex);
    v.U16("recall FreeOf", g.FreeOf);
    v.U64("recall FreeFrom", g.FreeFrom);
    v.I32("recall Denomination", g.Denomination, {5, 10, 20, 50, 100, 0});
    v.U8("recall Lines", g.Lines, 0, 9);
    v.U8("recall BetPerLine", g.BetPerLine, 0, 20);
    v.I32("recall Stake", g.Stake);
    v.I32("recall CreditBefore", g.CreditBefore);
    v.I32("recall CreditAfter", g.CreditAfter);
    v.Bool("recall Spun", g.Spun);
    for (uint8_t& s : g.Screen) v.U8("recall Screen", s, 0, 10);
    v.U8("recall LineCount", g.LineCount, 0, kRecallLines);
    for (RecallLine& l : g.Won) {
        v.U8("recall Line", l.Line, 0, 8);
        v.U8("recall Symbol", l.Symbol, 0, 8);
        v.U8("recall Start", l.Start, 0, 2);
        v.U8("recall Count", l.Count, 0, 5);
        v.I32("recall Pay", l.Pay);
    }
    v.I32("recall ReelsWin", g.ReelsWin);
    v.U8("recall BonusSymbols", g.BonusSymbols, 0, 15);
    v.U8("recall FreeSymbols", g.FreeSymbols, 0, 15);
    v.I32("recall FreeAwarded", g.FreeAwarded);
    v.U16("recall RoundCount", g.RoundCount);
    for (RecallRound& r : g.Rounds) {
        for (uint8_t& c : r.Cards) v.U8("recall Card", c);
        v.U8("recall Replaced", r.Replaced);
        v.U8("recall Pick", r.Pick, 0, 4);
        uint8_t result = static_cast<uint8_t>(r.Result);
        v.U8("recall Result", result, 0, 4);
        r.Result = static_cast<RoundResult>(result);
        v.I32("recall WinBefore", r.WinBefore);
        v.I32("recall WinAfter", r.WinAfter);
    }
    v.Bool("recall Bonus", g.Bonus);
    v.I32("recall BonusWinBefore", g.BonusWinBefore);
    v.I32("recall BonusWinAfter", g.BonusWinAfter);
    v.U8("recall PickCount", g.PickCount, 0, kRecallPicks);
    for (RecallPick& p : g.Picks) {
        v.U8("recall Barrel", p.Barrel, 0, 4);
        v.U8("recall Object", p.Object);
        v.U8("recall Frame", p.Frame, 0, 96);
        v.I32("recall Prize", p.Prize);
    }
    v.U8("recall MultCount", g.MultCount, 0, kRecallPicks);
    for (RecallMult& x : g.Mults) {
        v.U8("recall Barrel", x.Barrel, 0, 4);
        v.I32("recall Mult", x.Mult, -1, 1000);
    }
    v.Bool("recall BonusEndedByStart", g.BonusEndedByStart);
    v.I32("recall SuperWin", g.SuperWin);
    v.I32("recall SeriesWin", g.SeriesWin);
    v.I32("recall Win", g.Win);
    v.Bool("recall Complete", g.Complete);
}

// A card code of a recalled round, an object kind of a pick: what the
// game's values can be, or none.
std::string CheckRecallGame(const RecallGame& g) {
    for (const RecallRound& r : g.Rounds)
        for (uint8_t c : r.Cards)
            if (c > 52 && c != kNoCard) return "a recalled card holds " + std::to_string(c) + ", which the game never does";
    for (const RecallPick& p : g.Picks)
        if (p.Object > kEmptyBarrel && p.Object != 255)
            return "a recalled bonus object holds " + std::to_string(p.Object) + ", which the game never does";
    if (g.FreeIndex > g.FreeOf) return "a recalled free game is number " + std::to_string(g.FreeIndex) + " of " +
                                       std::to_string(g.FreeOf) + ", which the recorder never writes";
    return {};
}

// The recall's part of a slot, after the audit section: the newest complete
// game (the games themselves are records of the recall ring) and the game in
// progress with what the recorder remembers. A slot written before the
// recall ends without it.
template <class R, class V>
void RecallFields(R& r, V& v) {
    v.U64("recall LastNumber", r.LastNumber);
    v.Bool("recall InGame", r.InGame);
    v.U64("recall SeriesFrom", r.SeriesFrom);
    v.U16("recall SeriesPlayed", r.SeriesPlayed);
    v.Bool("recall RoundOpen", r.RoundOpen);
    RecallGameFields(r.Current, v);
}

// The floor link's part, after the recall. A slot written before the link
// ends without it.
template <class F, class V>
void FloorFields(F& f, V& v) {
    v.Str("floor Exceptions", f.Exceptions, kFloorExceptionsSize);
    v.Bool("floor PlayDisabled", f.PlayDisabled);
    v.Bool("floor BillsDisabled", f.BillsDisabled);
    v.I64("floor ClockOffset", f.ClockOffset);
    v.Str("floor Settings", f.Settings, kFloorSettingsSize);
    v.Bool("floor InGame", f.InGame);
    v.U64("floor GameCoinOut", f.GameCoinOut);
    v.U64("floor GamesWon", f.GamesWon);
    v.U64("floor GamesLost", f.GamesLost);
    v.U32("floor LastBillFace", f.LastBillFace);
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

namespace {

// Whether a decoder read the whole payload of `what` ("machine", "audit")
// without a fault; else `error` says what was wrong.
bool ReadWhole(const Decoder& d, const char* what, std::string& error) {
    if (d.Short()) {
        error = std::string("the saved ") + what + " is shorter than this version's";
        return false;
    }
    if (!d.AtEnd()) {
        error = std::string("the saved ") + what + " is longer than this version's";
        return false;
    }
    if (!d.Error().empty()) {
        error = d.Error();
        return false;
    }
    return true;
}

}  // namespace

size_t MachineStateSize() {
    static const size_t size = EncodeMachineState(Machine{}).size();
    return size;
}

bool DecodeMachineState(std::span<const uint8_t> payload, Machine& m, std::string& error) {
    Machine next = m;
    Decoder d(payload);
    Fields(next, d);
    if (!ReadWhole(d, "machine", error)) return false;
    if (std::string e = CheckTogether(next); !e.empty()) {
        error = e;
        return false;
    }
    m = std::move(next);
    return true;
}

std::vector<uint8_t> EncodeSavedState(const Machine& m, const Audit& a) {
    std::vector<uint8_t> out = EncodeMachineState(m);
    Encoder e(out);
    AuditFields(const_cast<Audit&>(a), e);
    RecallFields(const_cast<Recall&>(a.GameRecall), e);
    FloorFields(const_cast<FloorLinkState&>(a.Floor), e);
    return out;
}

bool DecodeSavedState(std::span<const uint8_t> payload, Machine& m, Audit& a, std::string& error) {
    const size_t machineSize = MachineStateSize();
    if (payload.size() < machineSize) {
        error = "the saved machine is shorter than this version's";
        return false;
    }
    Machine nextMachine = m;
    if (!DecodeMachineState(payload.first(machineSize), nextMachine, error)) return false;
    Audit next;
    Decoder d(payload.subspan(machineSize));
    AuditFields(next, d);
    if (!d.AtEnd()) RecallFields(next.GameRecall, d);
    if (!d.AtEnd()) FloorFields(next.Floor, d);
    if (!ReadWhole(d, "audit", error)) return false;
    if (std::string e = CheckRecallGame(next.GameRecall.Current); !e.empty()) {
        error = e;
        return false;
    }
    m = std::move(nextMachine);
    next.Events = std::move(a.Events);
    next.GameRecall.Games = std::move(a.GameRecall.Games);
    a = std::move(next);
    return true;
}

namespace {

std::vector<uint8_t> MakeSlot(uint64_t sequence, std::span<const uint8_t> payload, uint32_t format, size_t slotSize) {
    // A slot must never spill into the next.
    if (kHeaderSize + payload.size() + 4 > slotSize) throw std::length_error("state payload exceeds its slot");
    std::vector<uint8_t> slot(kMark, kMark + sizeof kMark);
    slot.reserve(slotSize);
    PutLe(slot, format, 4);
    PutLe(slot, payload.size(), 4);
    PutLe(slot, sequence, 8);
    slot.insert(slot.end(), payload.begin(), payload.end());
    PutLe(slot, Crc32(slot.data(), slot.size()), 4);
    slot.resize(std::max(slot.size(), slotSize), 0);
    return slot;
}

// Reads one slot of the given format: its frame and checksum, then whether
// its payload decodes.
StateSlot ReadSlot(std::span<const uint8_t> bytes, uint32_t wantFormat, size_t slotSize) {
    StateSlot s;
    // Never written: no bytes, or the zeros of a file that grew past the
    // slot (the event ring after it is written before the second slot).
    if (std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; })) {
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
    if (format != wantFormat) {
        s.Fault = "it was written in format " + std::to_string(format) + ", and this program reads format " +
                  std::to_string(kStateFormat) + " (and format " + std::to_string(kStateFormatV1) + " to upgrade it)";
        return s;
    }
    if (length > slotSize - kHeaderSize - 4) {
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
    Audit audit;
    std::string error;
    const bool decodes = wantFormat == kStateFormat ? DecodeSavedState(s.Payload, probe, audit, error)
                                                    : DecodeMachineState(s.Payload, probe, error);
    if (!decodes) {
        s.Fault = "its contents are damaged: " + error;
        return s;
    }
    s.Format = wantFormat;
    s.Valid = true;
    return s;
}

constexpr char kEventMark[4] = {'K', 'V', 'E', 'V'};

}  // namespace

std::vector<uint8_t> MakeStateSlot(uint64_t sequence, std::span<const uint8_t> payload) {
    return MakeSlot(sequence, payload, kStateFormat, kStateSlotSize);
}

std::vector<uint8_t> MakeStateSlotV1(uint64_t sequence, std::span<const uint8_t> payload) {
    return MakeSlot(sequence, payload, kStateFormatV1, kStateSlotSizeV1);
}

StateSlot ReadStateSlot(std::span<const uint8_t> bytes) { return ReadSlot(bytes, kStateFormat, kStateSlotSize); }

size_t EventRecordOffset(uint64_t seq) { return kEventRingOffset + (seq % kEventRingSize) * kEventRecordSize; }

std::vector<uint8_t> MakeEventRecord(const AuditEvent& e) {
    std::vector<uint8_t> r(kEventMark, kEventMark + sizeof kEventMark);
    r.reserve(kEventRecordSize);
    PutLe(r, e.Seq, 8);
    PutLe(r, static_cast<uint64_t>(e.Time), 8);
    PutLe(r, e.Game, 8);
    PutLe(r, static_cast<uint16_t>(e.Code), 2);
    PutLe(r, static_cast<uint64_t>(e.Amount), 8);
    const size_t n = std::min(e.Text.size(), kEventTextSize);
    PutLe(r, n, 1);
    r.insert(r.end(), e.Text.begin(), e.Text.begin() + static_cast<std::ptrdiff_t>(n));
    r.resize(4 + 8 + 8 + 8 + 2 + 8 + 1 + kEventTextSize, 0);
    PutLe(r, Crc32(r.data(), r.size()), 4);
    r.resize(kEventRecordSize, 0);
    return r;
}

bool ReadEventRecord(std::span<const uint8_t> bytes, AuditEvent& e) {
    constexpr size_t kBody = 4 + 8 + 8 + 8 + 2 + 8 + 1 + kEventTextSize;
    if (bytes.size() < kBody + 4 || std::memcmp(bytes.data(), kEventMark, sizeof kEventMark) != 0) return false;
    if (Crc32(bytes.data(), kBody) != static_cast<uint32_t>(GetLe(bytes.data() + kBody, 4))) return false;
    const uint8_t* p = bytes.data() + 4;
    AuditEvent r;
    r.Seq = GetLe(p, 8);
    r.Time = static_cast<int64_t>(GetLe(p + 8, 8));
    r.Game = GetLe(p + 16, 8);
    const uint16_t code = static_cast<uint16_t>(GetLe(p + 24, 2));
    r.Amount = static_cast<int64_t>(GetLe(p + 26, 8));
    const size_t n = p[34];
    if (!IsEventCode(code) || n > kEventTextSize || r.Seq == 0) return false;
    r.Code = static_cast<EventCode>(code);
    r.Text.assign(reinterpret_cast<const char*>(p + 35), n);
    e = std::move(r);
    return true;
}

std::vector<AuditEvent> ReadEventLog(std::span<const uint8_t> bytes, uint64_t lastSeq) {
    std::vector<AuditEvent> events;
    const uint64_t first = lastSeq > kEventLogSize ? lastSeq - kEventLogSize + 1 : 1;
    for (uint64_t seq = first; seq <= lastSeq && lastSeq > 0; ++seq) {
        const size_t at = EventRecordOffset(seq);
        if (at >= bytes.size()) continue;
        AuditEvent e;
        if (ReadEventRecord(bytes.subspan(at, std::min(kEventRecordSize, bytes.size() - at)), e) && e.Seq == seq)
            events.push_back(std::move(e));
    }
    return events;
}

namespace {

constexpr char kRecallMark[4] = {'K', 'V', 'G', 'M'};

}  // namespace

size_t RecallRecordOffset(uint64_t number) {
    return kRecallRingOffset + (number % kRecallRingSize) * kRecallRecordSize;
}

std::vector<uint8_t> MakeRecallRecord(const RecallGame& g) {
    std::vector<uint8_t> r(kRecallMark, kRecallMark + sizeof kRecallMark);
    r.reserve(kRecallRecordSize);
    Encoder e(r);
    RecallGameFields(const_cast<RecallGame&>(g), e);
    if (r.size() + 4 > kRecallRecordSize) throw std::length_error("a recalled game exceeds its record");
    PutLe(r, Crc32(r.data(), r.size()), 4);
    r.resize(kRecallRecordSize, 0);
    return r;
}

bool ReadRecallRecord(std::span<const uint8_t> bytes, RecallGame& g) {
    const size_t body = sizeof kRecallMark + RecallGameSize();
    if (bytes.size() < body + 4 || std::memcmp(bytes.data(), kRecallMark, sizeof kRecallMark) != 0) return false;
    if (Crc32(bytes.data(), body) != static_cast<uint32_t>(GetLe(bytes.data() + body, 4))) return false;
    RecallGame r;
    Decoder d(bytes.subspan(sizeof kRecallMark, body - sizeof kRecallMark));
    RecallGameFields(r, d);
    if (d.Short() || !d.AtEnd() || !d.Error().empty() || !CheckRecallGame(r).empty() || r.Number == 0) return false;
    g = r;
    return true;
}

size_t RecallGameSize() {
    static const size_t size = [] {
        std::vector<uint8_t> out;
        Encoder e(out);
        RecallGame g;
        RecallGameFields(g, e);
        return out.size();
    }();
    return size;
}

std::vector<RecallGame> ReadRecall(std::span<const uint8_t> bytes, uint64_t lastNumber) {
    std::vector<RecallGame> games;
    const uint64_t first = lastNumber > kRecallGames ? lastNumber - kRecallGames + 1 : 1;
    for (uint64_t n = first; n <= lastNumber && lastNumber > 0; ++n) {
        const size_t at = RecallRecordOffset(n);
        if (at >= bytes.size()) continue;
        RecallGame g;
        if (ReadRecallRecord(bytes.subspan(at, std::min(kRecallRecordSize, bytes.size() - at)), g) && g.Number == n &&
            g.Complete)
            games.push_back(g);
    }
    return games;
}

StateFileContents ParseStateFile(std::span<const uint8_t> bytes) {
    StateFileContents c;
    c.Empty = bytes.empty();
    auto readLayout = [&](uint32_t format, size_t slotSize) {
        for (int i = 0; i < 2; ++i) {
            const size_t from = std::min(bytes.size(), i * slotSize);
            const size_t to = std::min(bytes.size(), (i + 1) * slotSize);
            c.Slots[i] = ReadSlot(bytes.subspan(from, to - from), format, slotSize);
        }
        c.Newest = -1;
        for (int i = 0; i < 2; ++i) {
            if (!c.Slots[i].Valid) continue;
            if (c.Newest < 0 || c.Slots[i].Sequence > c.Slots[c.Newest].Sequence) c.Newest = i;
        }
    };
    // A file of the earlier format (two slots of 1024 bytes, the machine
    // alone) is read to be upgraded; its slots say their format.
    auto formatAt = [&](size_t at) -> uint64_t {
        if (bytes.size() < at + kHeaderSize || std::memcmp(bytes.data() + at, kMark, sizeof kMark) != 0) return 0;
        return GetLe(bytes.data() + at + 8, 4);
    };
    const bool earlier = formatAt(0) == kStateFormatV1 || (formatAt(0) != kStateFormat &&
                                                           formatAt(kStateSlotSizeV1) == kStateFormatV1);
    if (earlier) {
        readLayout(kStateFormatV1, kStateSlotSizeV1);
        c.EarlierFormat = c.Newest >= 0;
    } else {
        readLayout(kStateFormat, kStateSlotSize);
    }
    if (c.Newest < 0) {
        c.Fault = "neither saved state is usable: slot 1 " + c.Slots[0].Fault + "; slot 2 " + c.Slots[1].Fault;
        return c;
    }
    if (!c.EarlierFormat) {
        Machine probe;
        Audit audit;
        std::string error;
        DecodeSavedState(c.Slots[c.Newest].Payload, probe, audit, error);
        c.Events = ReadEventLog(bytes, audit.LastEventSeq);
        c.Games = ReadRecall(bytes, audit.GameRecall.LastNumber);
    }
    return c;
}

bool ReadSavedState(const std::string& path, Machine& m, Audit& a, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": " + FileErrorText(errno) + "; name the state file of the machine (korvath.state)";
        return false;
    }
    // A state file is at most kStateFileSizeWithRecall bytes; what lies
    // beyond is no part of it (and a huge file is read no further).
    std::vector<uint8_t> bytes(kStateFileSizeWithRecall);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    if (in.bad()) {
        error = path + ": " + FileErrorText(errno) + " while reading it";
        return false;
    }
    if (bytes.empty()) {
        error = path + ": the file is empty: the machine has saved nothing in it yet";
        return false;
    }
    const StateFileContents c = ParseStateFile(bytes);
    if (c.Newest < 0) {
        error = path + ": this is not a usable state file of the machine: " + c.Fault;
        return false;
    }
    const StateSlot& slot = c.Slots[c.Newest];
    std::string fault;
    if (c.EarlierFormat) {
        if (!DecodeMachineState(slot.Payload, m, fault)) {
            error = path + ": its saved state is damaged: " + fault;
            return false;
        }
        a = Audit{};
        return true;
    }
    if (!DecodeSavedState(slot.Payload, m, a, fault)) {
        error = path + ": its saved state is damaged: " + fault;
        return false;
    }
    a.Events = c.Events;
    a.GameRecall.Games = c.Games;
    return true;
}

}  // namespace korvath
