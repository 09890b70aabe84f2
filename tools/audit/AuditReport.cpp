#include "tools/audit/AuditReport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cinttypes>
#include <cstdio>
#include <ctime>

#include "audit/AuditText.h"
#include "core/FileError.h"
#include "core/RegularFile.h"
#include "state/Config.h"
#include "state/Paths.h"
#include "state/StateFile.h"
#include "state/StateKeeper.h"

namespace korvath::audit_tool {

namespace {

constexpr char kStateMark[] = "KVSTATE\n";

std::string Fault(const std::string& path, const std::string& what, const std::string& todo) {
    return path + ": " + what + "; " + todo;
}

// What the game's reader does not say in an operator's words: a file that
// is absent, a folder, empty or no state file at all. Looks at the mark of
// the first slot only; opened for reading and never locked.
bool CheckStateFile(const std::string& path, std::string& error) {
    FileFault fault;
    const FileHandle file = OpenRegularFile(path, O_RDONLY, fault);
    if (!file) {
        const int err = fault.Errno;
        error = Fault(path, fault.Text,
                      err == EISDIR ? "give the path of the state file in it"
                      : err == ENOENT || err == 0
                          ? "give the state file the game keeps (\"statefile\" in game.ini, korvath.state in the "
                            "game's folder by default)"
                          : "check the path and that this user may read it");
        return false;
    }
    const int fd = file.Get();
    char mark[sizeof kStateMark - 1];
    size_t got = 0;
    while (got < sizeof mark) {
        const ssize_t n = read(fd, mark + got, sizeof mark - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            error = Fault(path, FileErrorText(err) + " while reading it", "check the storage and try again");
            return false;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    if (got == 0) {
        error = Fault(path, "the file is empty: the game has saved nothing into it yet",
                      "audit it after the game has run, or give another state file");
        return false;
    }
    if (got < sizeof mark || !std::equal(mark, mark + sizeof mark, kStateMark)) {
        error = Fault(path, "this is not a state file of the game (it does not begin with the mark of a saved state)",
                      "check the path: the game keeps its state in the file \"statefile\" of game.ini names");
        return false;
    }
    return true;
}

void Append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string& out, const char* format, ...) {
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (n > 0) {
        const size_t at = out.size();
        out.resize(at + static_cast<size_t>(n) + 1);
        std::vsnprintf(out.data() + at, static_cast<size_t>(n) + 1, format, again);
        out.resize(at + static_cast<size_t>(n));
    }
    va_end(again);
}

// Text that is safe on a terminal: control characters as \xNN.
std::string Printable(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

const char* GameStateName(uint8_t code) {
    switch (code) {
        case gsIdle: return "idle";
        case gsSpin: return "spin";
        case gsWinShow: return "win show";
        case gsWinWait: return "win wait";
        case gsCollect: return "collect";
        case gsBonusScatter: return "bonus scatter";
        case gsFreeScatter: return "free games scatter";
        case gsFreeGamesEnd: return "free games end";
        case gsCardDeal: return "double-up deal";
        case gsCardChoice: return "double-up choice";
        case gsCardReveal: return "double-up reveal";
        case gsCardWin: return "double-up won";
        case gsCardLose: return "double-up lost";
        case gsCardDraw: return "double-up drawn";
        case gsCardReplace: return "double-up replace";
        case gsBonusIntro: return "bonus intro";
        case gsBonusPick: return "bonus pick";
        case gsBonusOpen: return "bonus open";
        case gsBonusMultPick: return "bonus multiplier pick";
        case gsBonusMultOpen: return "bonus multiplier open";
        case gsBonusMultWin: return "bonus multiplier won";
        case gsBonusMultLose: return "bonus multiplier lost";
        case gsSuperWin: return "super win";
        case gsSuperWinDigit: return "super win digit";
        case gsAttract: return "attract";
        case gsHelp: return "help";
        case gsPayout: return "attendant payout";
        case gsService: return "service";
        default: return "unknown";
    }
}

int32_t Denomination(const Machine& m) {
    return m.DenominationIndex >= 0 && m.DenominationIndex < 5 ? m.Denominations[m.DenominationIndex] : 0;
}

// Whether an event's amount is money: the money events, and a period meter
// before a reset when it is a money meter.
bool AmountIsMoney(const AuditEvent& e) {
    switch (e.Code) {
        case EventCode::bill:
        case EventCode::test_bill:
        case EventCode::attendant_payout:
        case EventCode::credit_cleared:
        case EventCode::bill_refused: return true;
        case EventCode::period_meter:
            for (int i = 0; i < kMeterCount; ++i)
                if (e.Text == MeterName(static_cast<Meter>(i))) return IsMoneyMeter(static_cast<Meter>(i));
            return false;
        default: return false;
    }
}

std::string Duration(int64_t seconds) {
    if (seconds < 0) return "in the future (the clock was set back)";
    std::string out;
    const int64_t days = seconds / 86400;
    if (days > 0) Append(out, "%" PRId64 " d ", days);
    Append(out, "%02d:%02d:%02d", static_cast<int>(seconds / 3600 % 24), static_cast<int>(seconds / 60 % 60),
           static_cast<int>(seconds % 60));
    return out;
}

}  // namespace

bool ReadAuditReport(const std::string& path, AuditReport& report, std::string& error) {
    if (!CheckStateFile(path, error)) return false;
    report.Now = static_cast<int64_t>(std::time(nullptr));
    if (!ReadSavedState(path, report.M, report.A, error)) {
        // The reader's words begin with the path and say what is damaged.
        if (error.rfind(path + ": ", 0) != 0) error = path + ": the state file is damaged: " + error;
        error += "; keep a copy for the inspection (the game itself keeps such a file as " + path +
                 ".bad and locks up until the attendant checks the credit and clears the memory)";
        return false;
    }
    report.Path = path;
    return true;
}

std::string DefaultStatePath(std::string& iniPath) {
    // The game's own places: installed, its state folder and its game.ini.
    const Places places = ResolvePlaces(CurrentPathEnvironment(), "",
                                        [](const std::string& f) { return ::access(f.c_str(), F_OK) == 0; });
    iniPath = places.IniPath;
    return StatePathFor(places, "", StateFileSetting(iniPath));
}

std::string UtcTime(int64_t seconds) {
    const time_t t = static_cast<time_t>(seconds);
    struct tm tm {};
    if (!gmtime_r(&t, &tm) || tm.tm_year + 1900 < 0 || tm.tm_year + 1900 > 9999) return "@" + std::to_string(seconds);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buffer;
}

std::string Money(uint64_t tenths) { return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10); }

std::string Money(int64_t tenths) {
    // The magnitude in unsigned arithmetic, so that the most negative value has one.
    const uint64_t magnitude = tenths < 0 ? 0 - static_cast<uint64_t>(tenths) : static_cast<uint64_t>(tenths);
    return (tenths < 0 ? "-" : "") + Money(magnitude);
}

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            switch (c) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\b': out += "\\b"; break;
                case '\f': out += "\\f"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                default:
                    if (c < 0x20 || c == 0x7f) {
                        char hex[8];
                        std::snprintf(hex, sizeof hex, "\\u%04x", c);
                        out += hex;
                    } else {
                        out += static_cast<char>(c);
                    }
            }
            ++i;
            continue;
        }
        // A UTF-8 sequence: the lead byte gives its length and the lowest
        // code point it may carry (no overlong forms, no surrogates, nothing
        // above U+10FFFF).
        size_t length = 0;
        uint32_t cp = 0, least = 0;
        if (c >= 0xc2 && c <= 0xdf) length = 2, cp = c & 0x1f, least = 0x80;
        else if (c >= 0xe0 && c <= 0xef) length = 3, cp = c & 0x0f, least = 0x800;
        else if (c >= 0xf0 && c <= 0xf4) length = 4, cp = c & 0x07, least = 0x10000;
        bool valid = length > 0 && i + length <= n;
        for (size_t k = 1; valid && k < length; ++k) {
            valid = (p[i + k] & 0xc0) == 0x80;
            cp = cp << 6 | (p[i + k] & 0x3f);
        }
        valid = valid && cp >= least && cp <= 0x10ffff && !(cp >= 0xd800 && cp <= 0xdfff);
        if (valid) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out += "\\ufffd";
            ++i;
        }
    }
    return out + "\"";
}

namespace {

// One event or bill as a JSON object.
std::string EventJson(const AuditEvent& e) {
    const char* code = IsEventCode(static_cast<uint16_t>(e.Code)) ? EventName(e.Code) : "unknown";
    return "{\"seq\": " + std::to_string(e.Seq) + ", \"time\": " + JsonString(UtcTime(e.Time)) +
           ", \"game\": " + std::to_string(e.Game) + ", \"code\": " + JsonString(code) +
           ", \"amount\": " + std::to_string(e.Amount) + ", \"text\": " + JsonString(e.Text) + "}";
}

// The complete games, oldest first, and the game in progress after them
// (a dispute is most often about the game the machine stopped in).
std::vector<RecallGame> RecalledGames(const Recall& r) {
    std::vector<RecallGame> games = r.Games;
    if (r.InGame) {
        games.push_back(r.Current);
        games.back().Complete = false;
    }
    return games;
}

}  // namespace

// The cashless transfers before or after a recalled game, a JSON array.
std::string TransfersJson(const std::vector<RecallTransfer>& list) {
    std::string o = "[";
    for (size_t i = 0; i < list.size(); ++i) {
        const RecallTransfer& t = list[i];
        o += std::string(i ? ", " : "") + "{\"seq\": " + std::to_string(t.Seq) + ", \"time\": " + JsonString(UtcTime(t.Time)) +
             ", \"direction\": " + JsonString(t.In ? "in" : "out") + ", \"money\": " + std::to_string(t.Money) +
             ", \"id\": " + JsonString(t.Id) + "}";
    }
    return o + "]";
}

// One recalled game as a JSON object, with the field names of docs/audit.md.
std::string GameJson(const RecallGame& g, const GameTransfers& transfers) {
    const auto n = [](int64_t v) { return std::to_string(v); };
    std::string o = "{\"number\": " + n(static_cast<int64_t>(g.Number));
    o += ", \"time\": " + JsonString(UtcTime(g.Time));
    o += ", \"free\": " + (g.FreeIndex == 0 ? std::string("null")
                                              : "{\"index\": " + n(g.FreeIndex) + ", \"of\": " + n(g.FreeOf) +
                                                    ", \"awarded_by\": " + n(static_cast<int64_t>(g.FreeFrom)) + "}");
    o += ", \"denomination\": " + n(g.Denomination) + ", \"lines\": " + n(g.Lines) +
         ", \"bet_per_line\": " + n(g.BetPerLine) + ", \"stake\": " + n(g.Stake) +
         ", \"credit_before\": " + n(g.CreditBefore) + ", \"credit_after\": " + n(g.CreditAfter);
    o += ", \"screen\": ";
    if (g.Spun) {
        o += "[";
        for (int i = 0; i < 15; ++i) o += (i ? ", " : "") + n(g.Screen[i]);
        o += "]";
    } else {
        o += "null";
    }
    o += ", \"won_lines\": [";
    for (int i = 0; i < g.LineCount; ++i) {
        const RecallLine& l = g.Won[i];
        o += std::string(i ? ", " : "") + "{\"line\": " + n(l.Line + 1) + ", \"symbol\": " + n(l.Symbol) +
             ", \"start\": " + n(l.Start) + ", \"length\": " + n(l.Count) + ", \"pay\": " + n(l.Pay) + "}";
    }
    o += "], \"reels_win\": " + n(g.ReelsWin);
    o += ", \"scatters\": {\"bonus_symbols\": " + n(g.BonusSymbols) + ", \"free_symbols\": " + n(g.FreeSymbols) +
         ", \"bonus_game\": " + (g.Bonus ? "true" : "false") + ", \"free_games_awarded\": " + n(g.FreeAwarded) + "}";
    o += ", \"double_up_rounds\": " + n(g.RoundCount) + ", \"double_up\": [";
    const auto card = [&](uint8_t c) { return c == kNoCard ? std::string("null") : n(c); };
    for (size_t i = 0; i < g.RoundsKept(); ++i) {
        const RecallRound& r = g.Rounds[i];
        o += std::string(i ? ", " : "") + "{\"round\": " + n(static_cast<int64_t>(g.RoundCount - g.RoundsKept() + i + 1)) +
             ", \"dealer\": " + card(r.Cards[0]) + ", \"replaced\": " + card(r.Replaced) +
             ", \"picked\": " + (r.Pick ? "{\"position\": " + n(r.Pick) + ", \"card\": " + card(r.Cards[r.Pick]) + "}"
                                        : std::string("null")) +
             ", \"cards\": [" + card(r.Cards[1]) + ", " + card(r.Cards[2]) + ", " + card(r.Cards[3]) + ", " +
             card(r.Cards[4]) + "], \"result\": " + JsonString(RoundResultName(r.Result)) +
             ", \"win_before\": " + n(r.WinBefore) + ", \"win_after\": " + n(r.WinAfter) + "}";
    }
    o += "], \"bonus\": ";
    if (g.Bonus) {
        o += "{\"win_before\": " + n(g.BonusWinBefore) + ", \"win_after\": " + n(g.BonusWinAfter) + ", \"picks\": [";
        for (int i = 0; i < g.PickCount; ++i)
            o += std::string(i ? ", " : "") + "{\"barrel\": " + n(g.Picks[i].Barrel) + ", \"object\": " +
                 JsonString(BonusObjectName(g.Picks[i].Object)) + ", \"prize\": " + n(g.Picks[i].Prize) + "}";
        o += "], \"multipliers\": [";
        for (int i = 0; i < g.MultCount; ++i)
            o += std::string(i ? ", " : "") + "{\"barrel\": " + n(g.Mults[i].Barrel) + ", \"multiplier\": " +
                 n(g.Mults[i].Mult) + "}";
        o += std::string("], \"ended_by_start\": ") + (g.BonusEndedByStart ? "true" : "false") + "}";
    } else {
        o += "null";
    }
    o += ", \"super_win\": " + n(g.SuperWin) + ", \"series_win\": " + n(g.SeriesWin) + ", \"total_win\": " + n(g.Win);
    o += std::string(", \"complete\": ") + (g.Complete ? "true" : "false");
    o += ", \"transfers_before\": " + TransfersJson(transfers.Before);
    o += ", \"transfers_after\": " + TransfersJson(transfers.After) + "}";
    return o;
}

std::string FormatText(const AuditReport& r) {
    const Machine& m = r.M;
    const Audit& a = r.A;
    const MachineIdentity& id = a.Identity;
    std::string out;
    Append(out, "Audit of %s, read %s\n", Printable(r.Path).c_str(), UtcTime(r.Now).c_str());

    out += "\n== Machine ==\n";
    Append(out, "  %-22s %s\n", "credit", Money(int64_t{m.Credit}).c_str());
    Append(out, "  %-22s %s a credit\n", "denomination", Money(int64_t{Denomination(m)}).c_str());
    Append(out, "  %-22s %u (%s)\n", "game state", unsigned{m.GameState}, GameStateName(m.GameState));
    Append(out, "  %-22s %s\n", "total in", Money(int64_t{m.TotalIn}).c_str());
    Append(out, "  %-22s %s\n", "total out", Money(int64_t{m.TotalOut}).c_str());

    out += "\n== Meters ==  (money in currency units)\n";
    Append(out, "  %-24s %20s %20s\n", "", "lifetime", "period");
    for (int i = 0; i < kMeterCount; ++i) {
        const Meter meter = static_cast<Meter>(i);
        const uint64_t life = a.Lifetime[meter], period = a.Period[meter];
        if (IsMoneyMeter(meter))
            Append(out, "  %-24s %20s %20s\n", MeterName(meter), Money(life).c_str(), Money(period).c_str());
        else
            Append(out, "  %-24s %20" PRIu64 " %20" PRIu64 "\n", MeterName(meter), life, period);
    }

    Append(out, "\n== Events ==  (%zu kept, oldest first; the newest is number %" PRIu64 ")\n", a.Events.size(),
           a.LastEventSeq);
    Append(out, "  %10s  %-20s  %10s  %-18s %14s  %s\n", "seq", "time (UTC)", "game", "code", "amount", "text");
    for (const AuditEvent& e : a.Events) {
        std::string amount;
        if (e.Amount != 0 || AmountIsMoney(e)) amount = AmountIsMoney(e) ? Money(e.Amount) : std::to_string(e.Amount);
        const char* code = IsEventCode(static_cast<uint16_t>(e.Code)) ? EventName(e.Code) : "unknown";
        Append(out, "  %10" PRIu64 "  %-20s  %10" PRIu64 "  %-18s %14s  %s\n", e.Seq, UtcTime(e.Time).c_str(), e.Game,
               code, amount.c_str(), Printable(e.Text).c_str());
    }
    if (a.Events.empty()) out += "  (none)\n";

    Append(out, "\n== Bills ==  (%zu kept, oldest first; the newest is number %" PRIu64 ")\n", a.Bills.size(),
           a.LastBillSeq);
    Append(out, "  %10s  %-20s  %10s  %-18s %14s\n", "seq", "time (UTC)", "game", "bill", "value");
    for (const AuditEvent& b : a.Bills)
        Append(out, "  %10" PRIu64 "  %-20s  %10" PRIu64 "  %-18s %14s\n", b.Seq, UtcTime(b.Time).c_str(), b.Game,
               b.Code == EventCode::test_bill ? "test bill" : "bill", Money(b.Amount).c_str());
    if (a.Bills.empty()) out += "  (none)\n";

    const std::vector<RecallGame> games = RecalledGames(a.GameRecall);
    out += "\n== Game recall ==  (" + std::to_string(a.GameRecall.Games.size()) + " games, oldest first" +
           (a.GameRecall.InGame ? ", then the game in progress" : "") + ")\n";
    for (const RecallGame& g : games) {
        Append(out, "  game %" PRIu64 "%s  %s  %s  stake %s  credit %s -> %s  win %s\n", g.Number,
               g.Complete ? "" : " (in progress)", UtcTime(g.Time).c_str(),
               g.FreeIndex ? ("free " + std::to_string(g.FreeIndex) + " of " + std::to_string(g.FreeOf) + " (game " +
                              std::to_string(g.FreeFrom) + ")").c_str()
                           : "paid",
               Money(static_cast<int64_t>(g.Stake)).c_str(), Money(static_cast<int64_t>(g.CreditBefore)).c_str(),
               Money(static_cast<int64_t>(g.CreditAfter)).c_str(), Money(static_cast<int64_t>(g.Win)).c_str());
        const GameTransfers transfers = TransfersAround(a.Events, g);
        const auto moved = [&out](const char* when, const std::vector<RecallTransfer>& list) {
            for (const RecallTransfer& t : list)
                Append(out, "    transfer %s the game: %s %s, ID %s, %s\n", when, t.In ? "in from the host" : "out to the host",
                       Money(t.Money).c_str(), Printable(t.Id).c_str(), UtcTime(t.Time).c_str());
        };
        moved("before", transfers.Before);
        moved("after", transfers.After);
        out += "    " + GameJson(g, transfers) + "\n";
    }
    if (games.empty()) out += "  (none)\n";

    out += "\n== Identity ==\n";
    const auto field = [&out](const char* name, const std::string& value) {
        Append(out, "  %-22s %s\n", name, value.empty() ? "(not known)" : Printable(value).c_str());
    };
    field("version", id.Version);
    field("commit", id.Commit);
    field("comb.tab sha256", id.CombSha256);
    field("program sha256", id.ProgramSha256);
    field("assets sha256", id.AssetsSha256);
    field("state file", id.StatePath);
    field("test mode", id.TestMode ? "on" : "off");
    if (id.PowerUpTime != 0)
        field("powered up", UtcTime(id.PowerUpTime) + ", " + Duration(r.Now - id.PowerUpTime) + " before the reading");
    else
        field("powered up", "");

    out += "\n== Floor link ==\n";
    const FloorLinkState& f = a.Floor;
    field("link", FloorLinkWhere(f));
    if (!f.Port.empty()) {
        field("as last seen", FloorLinkHow(f));
        field("play", f.PlayDisabled ? "disabled by the floor system" : "enabled");
        field("bill acceptor", f.BillsDisabled ? "off (the floor system)" : "on");
        field("cashless", FloorTransfersText(f));
        field("host clock", f.ClockOffset == 0 ? "the system clock"
                                               : "the system clock " + std::string(f.ClockOffset > 0 ? "+" : "-") +
                                                     Duration(f.ClockOffset > 0 ? f.ClockOffset : -f.ClockOffset));
    }
    return out;
}


std::string FormatJson(const AuditReport& r) {
    const Machine& m = r.M;
    const Audit& a = r.A;
    const MachineIdentity& id = a.Identity;
    std::string out = "{\"machine\": {";
    out += "\"state_file\": " + JsonString(r.Path);
    out += ", \"read_time\": " + JsonString(UtcTime(r.Now));
    out += ", \"version\": " + JsonString(id.Version);
    out += ", \"commit\": " + JsonString(id.Commit);
    out += ", \"comb_sha256\": " + JsonString(id.CombSha256);
    out += ", \"program_sha256\": " + JsonString(id.ProgramSha256);
    out += ", \"assets_sha256\": " + JsonString(id.AssetsSha256);
    out += ", \"state_path\": " + JsonString(id.StatePath);
    out += std::string(", \"test_mode\": ") + (id.TestMode ? "true" : "false");
    out += ", \"power_up_time\": " + (id.PowerUpTime != 0 ? JsonString(UtcTime(id.PowerUpTime)) : "null");
    out += ", \"credit\": " + std::to_string(m.Credit);
    out += ", \"denomination\": " + std::to_string(Denomination(m));
    out += ", \"game_state\": " + std::to_string(m.GameState);
    out += ", \"game_state_name\": " + JsonString(GameStateName(m.GameState));
    out += ", \"total_in\": " + std::to_string(m.TotalIn);
    out += ", \"total_out\": " + std::to_string(m.TotalOut);
    out += ", \"last_event_seq\": " + std::to_string(a.LastEventSeq);
    out += ", \"last_bill_seq\": " + std::to_string(a.LastBillSeq);
    // The money counters when the meters began, for the credit identity.
    out += ", \"meters_began\": {\"credit\": " + std::to_string(a.StartCredit) +
           ", \"total_in\": " + std::to_string(a.StartTotalIn) + ", \"total_out\": " + std::to_string(a.StartTotalOut) +
           "}";
    out += ", \"free_games_held\": " + std::to_string(a.HeldWin);
    out += "},\n \"meters\": {";
    const auto meters = [&out](const char* name, const MeterSet& set) {
        out += JsonString(name) + ": {";
        for (int i = 0; i < kMeterCount; ++i) {
            const Meter meter = static_cast<Meter>(i);
            if (i > 0) out += ", ";
            out += JsonString(MeterName(meter)) + ": " + std::to_string(set[meter]);
        }
        out += "}";
    };
    meters("lifetime", a.Lifetime);
    out += ",\n  ";
    meters("period", a.Period);
    out += "},\n \"events\": [";
    for (size_t i = 0; i < a.Events.size(); ++i) out += (i > 0 ? ",\n  " : "\n  ") + EventJson(a.Events[i]);
    out += a.Events.empty() ? "]" : "\n ]";
    // The recalled games, oldest first, then the game in progress.
    const std::vector<RecallGame> games = RecalledGames(a.GameRecall);
    out += ",\n \"games\": [";
    for (size_t i = 0; i < games.size(); ++i)
        out += (i > 0 ? ",\n  " : "\n  ") + GameJson(games[i], TransfersAround(a.Events, games[i]));
    out += games.empty() ? "]" : "\n ]";
    // The bill log, oldest first: a bill is an event of its own numbering.
    out += ",\n \"bills\": [";
    for (size_t i = 0; i < a.Bills.size(); ++i) out += (i > 0 ? ",\n  " : "\n  ") + EventJson(a.Bills[i]);
    out += a.Bills.empty() ? "]" : "\n ]";
    const FloorLinkState& f = a.Floor;
    const auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
    out += ",\n \"floor_link\": {\"port\": " + JsonString(f.Port);
    out += ", \"address\": " + std::to_string(f.Address);
    out += ", \"framing\": " + JsonString(f.Framing == 2 ? "uart" : f.Framing == 1 ? "bytes" : "none");
    out += ", \"up\": " + flag(f.Up);
    out += ", \"last_poll\": " + (f.LastPoll > 0 ? JsonString(UtcTime(f.LastPoll)) : "null");
    out += ", \"host_commands\": " + std::to_string(f.HostCommands);
    out += ", \"play_disabled\": " + flag(f.PlayDisabled);
    out += ", \"bills_disabled\": " + flag(f.BillsDisabled);
    out += ", \"clock_offset\": " + std::to_string(f.ClockOffset);
    out += ", \"games_won\": " + std::to_string(f.GamesWon);
    out += ", \"games_lost\": " + std::to_string(f.GamesLost);
    out += ", \"aft\": {\"on\": " + flag(!f.Aft.empty());
    out += ", \"registration\": " + JsonString(f.AftRegistration == 0x01   ? "registered"
                                               : f.AftRegistration == 0x00 ? "ready"
                                                                           : "not registered");
    out += ", \"pos_id\": " + std::to_string(f.AftPosId);
    out += ", \"in_money\": " + std::to_string(f.AftInMoney) + ", \"in_count\": " + std::to_string(f.AftInCount);
    out += ", \"out_money\": " + std::to_string(f.AftOutMoney) + ", \"out_count\": " + std::to_string(f.AftOutCount);
    out += ", \"transfers\": " + std::to_string(f.AftSeq) + "}}}\n";
    return out;
}

}  // namespace korvath::audit_tool
