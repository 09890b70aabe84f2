// The audit pages. Each is a table in the print font over the background of
// the audit list: rows of 13 pixels from y 49 in the table panel, columns
// counted in characters (the font has one advance for every glyph), the page
// title in the title band and the keys in the keys bar.
#include "audit/AuditScreens.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "assets/Pictures.h"
#include "audit/AuditText.h"
#include "audit/Auditor.h"
#include "audit/RecallPage.h"
#include "core/Ids.h"

namespace korvath {
namespace {

// Colours of the print font (0xRRGGBB).
constexpr uint32_t kLabel = 0xf2e2c0;    // parchment: names and labels
constexpr uint32_t kValue = 0xfff8e8;    // the figures
constexpr uint32_t kHeading = 0xf3c860;  // gold: column heads and groups
constexpr uint32_t kDim = 0xb8986c;      // units, notes, the keys
constexpr uint32_t kWarn = 0xfff0b0;     // the armed period reset
constexpr uint32_t kFault = 0xff8060;    // faults and a money check that fails

constexpr int kLeft = 22;        // the first column's x
constexpr int kTop = 49;         // row 0's y
constexpr int kPitch = 13;       // the rows' spacing
constexpr int kRows = 30;        // rows 0..29 fit the table panel
constexpr int kColumns = 85;     // characters across the panel
constexpr int kUnitCol = 25;     // meters: the unit
constexpr int kLifetimeEnd = 54;  // meters: the lifetime column ends before this character
constexpr int kPeriodEnd = 79;    // and the period column

// Columns of the event log.
constexpr int kSeqEnd = 7, kTimeCol = 9, kGameEnd = 41, kCodeCol = 43, kDetailCol = 60;
// and of the bill log (the same, with the value right-aligned).
constexpr int kBillValueEnd = 66;
// Columns of the identity page.
constexpr int kIdValueCol = 19;

// Prints on the character grid of the table panel. The text waits until
// Flush, so that every row band lies under all the text (a glyph's foot
// reaches into the row below).
class Sheet {
public:
    explicit Sheet(Platform& p) : p_(p), advance_(std::max(1, p.PrintWidth("0"))) {}

    int X(int col) const { return kLeft + col * advance_; }
    static int Y(int row) { return kTop + row * kPitch; }

    void At(int col, int row, std::string_view text, uint32_t colour) {
        if (!text.empty()) text_.push_back({X(col), Y(row), std::string(text), colour});
    }
    // Right-aligned: the text ends just before character `endCol`.
    void Right(int endCol, int row, std::string_view text, uint32_t colour) {
        if (!text.empty()) text_.push_back({X(endCol) - p_.PrintWidth(text), Y(row), std::string(text), colour});
    }
    // The lighter band behind a row.
    void Band(int row) { p_.Draw(ImageList::Audit, kAuditRowBand, 14, Y(row) + 1); }

    void Flush() {
        for (const Line& l : text_) p_.Print(l.X, l.Y, l.Text, l.Colour);
        text_.clear();
    }

private:
    struct Line {
        int X, Y;
        std::string Text;
        uint32_t Colour;
    };
    Platform& p_;
    int advance_;
    std::vector<Line> text_;
};

bool IsCreditMeter(Meter m) {
    switch (m) {
        case Meter::double_up_wagered:
        case Meter::double_up_paid:
        case Meter::bonus_won:
        case Meter::free_games_won:
        case Meter::super_win_paid: return true;
        default: return false;
    }
}

std::string MeterValue(Meter m, uint64_t v) { return IsMoneyMeter(m) ? FormatMoney(v) : FormatCount(v); }

const char* MeterUnit(Meter m) {
    if (IsMoneyMeter(m)) return "money";
    if (IsCreditMeter(m)) return "credits";
    return "";
}

// Cuts text to `width` characters, marking the cut with a '~'.
std::string Fit(std::string text, size_t width) {
    if (text.size() > width) {
        text.resize(width - 1);
        text += '~';
    }
    return text;
}

// A clamped 128-bit difference of meters, for signed money figures.
int64_t Clamp64(__int128 v) {
    return static_cast<int64_t>(std::clamp<__int128>(v, INT64_MIN, INT64_MAX));
}

// ---- page 0: the meters -----------------------------------------------------

void MetersPage(Sheet& sh, const AuditView& v) {
    sh.At(0, 0, "meter", kHeading);
    sh.At(kUnitCol, 0, "unit", kHeading);
    sh.Right(kLifetimeEnd, 0, "lifetime", kHeading);
    sh.Right(kPeriodEnd, 0, "period", kHeading);
    for (int i = 0; i < kMeterCount; ++i) {
        const Meter m = static_cast<Meter>(i);
        const int row = 1 + i;
        if (i % 2) sh.Band(row);
        sh.At(0, row, MeterLabel(m), kLabel);
        sh.At(kUnitCol, row, MeterUnit(m), kDim);
        sh.Right(kLifetimeEnd, row, MeterValue(m, v.A.Lifetime[m]), kValue);
        sh.Right(kPeriodEnd, row, MeterValue(m, v.A.Period[m]), kValue);
    }
}

// A row of a derived figure in both sets.
void Pair(Sheet& sh, int row, std::string_view label, const char* unit, const std::string& lifetime,
          const std::string& period) {
    if (row % 2 == 0) sh.Band(row);
    sh.At(0, row, label, kLabel);
    sh.At(kUnitCol, row, unit, kDim);
    sh.Right(kLifetimeEnd, row, lifetime, kValue);
    sh.Right(kPeriodEnd, row, period, kValue);
}

void MeterRow(Sheet& sh, int row, const AuditView& v, Meter m) {
    Pair(sh, row, MeterLabel(m), MeterUnit(m), MeterValue(m, v.A.Lifetime[m]), MeterValue(m, v.A.Period[m]));
}

void Heading(Sheet& sh, int row, std::string_view text, bool columns) {
    sh.At(0, row, text, kHeading);
    if (!columns) return;
    sh.Right(kLifetimeEnd, row, "lifetime", kHeading);
    sh.Right(kPeriodEnd, row, "period", kHeading);
}

// The time the period began: the newest period reset in the log.
std::string PeriodStart(const Audit& a) {
    if (a.Lifetime[Meter::period_resets] == 0) return "when the meters began";
    for (auto e = a.Events.rbegin(); e != a.Events.rend(); ++e)
        if (e->Code == EventCode::period_reset) return FormatUtc(e->Time) + " UTC";
    return "before the oldest event in the log";
}

// The start win in coin out. Meters that began with a new machine's counters
// (a new machine, a RAM clear, an earlier state file of a machine that had
// not played) began with the start win of kStartWin credits standing, which
// is collected at the first denomination before any game; the period holds
// it until its first reset.
uint64_t StartWinPaid(const Audit& a, bool period) {
    const bool fresh = a.StartCredit == 0 && a.StartTotalIn == kStartTotalIn && a.StartTotalOut == kStartTotalOut;
    if (!fresh || (period && a.Lifetime[Meter::period_resets] > 0)) return 0;
    const uint64_t startWin = static_cast<uint64_t>(kStartWin) * static_cast<uint64_t>(Machine{}.Denominations[1]);
    const MeterSet& s = period ? a.Period : a.Lifetime;
    return std::min(startWin, s[Meter::coin_out]);
}

// ---- page 1: bills and payouts ------------------------------------------------

void BillsPage(Sheet& sh, const AuditView& v) {
    const MeterSet& l = v.A.Lifetime;
    const MeterSet& p = v.A.Period;
    auto cash = [](const MeterSet& s) {
        return static_cast<__int128>(s[Meter::bills_in_money]) - s[Meter::test_bills_money];
    };
    auto net = [&cash](const MeterSet& s) { return cash(s) - s[Meter::attendant_payouts_money]; };
    Heading(sh, 0, "bills and payouts", true);
    int row = 1;
    for (Meter m : {Meter::bills_in_count, Meter::bills_in_money, Meter::test_bills_count, Meter::test_bills_money})
        MeterRow(sh, row++, v, m);
    Pair(sh, row++, "Bills less test bills", "money", FormatSignedMoney(Clamp64(cash(l))),
         FormatSignedMoney(Clamp64(cash(p))));
    for (Meter m : {Meter::attendant_payouts_count, Meter::attendant_payouts_money, Meter::money_discarded})
        MeterRow(sh, row++, v, m);
    Pair(sh, row++, "Net cash (less payouts)", "money", FormatSignedMoney(Clamp64(net(l))),
         FormatSignedMoney(Clamp64(net(p))));
    Pair(sh, row++, "Start win (in coin out)", "money", FormatMoney(StartWinPaid(v.A, false)),
         FormatMoney(StartWinPaid(v.A, true)));
    ++row;
    sh.At(0, row, "The period began", kLabel);
    sh.At(kUnitCol, row++, PeriodStart(v.A), kValue);

    row += 1;
    Heading(sh, row++, "the machine now (its own counters, 32 bits, wrap round)", false);
    const Machine& m = v.M;
    const struct {
        const char* Label;
        int32_t Now;
        int32_t Start;
    } counters[] = {{"credit", m.Credit, v.A.StartCredit},
                    {"TotalIn", m.TotalIn, v.A.StartTotalIn},
                    {"TotalOut", m.TotalOut, v.A.StartTotalOut}};
    sh.Right(kLifetimeEnd, row, "now", kHeading);
    sh.Right(kPeriodEnd, row++, "when the meters began", kHeading);
    for (const auto& c : counters) {
        Pair(sh, row++, c.Label, "money", FormatSignedMoney(c.Now), FormatSignedMoney(c.Start));
    }

    row += 1;
    Heading(sh, row++, "money check", false);
    const std::string fault = CheckMeters(v.M, v.A);
    if (fault.empty()) {
        sh.At(0, row++, "The meters agree with the machine's counters and balance the credit.", kValue);
        return;
    }
    // The disagreement, wrapped at spaces over the rows left.
    std::string rest = fault;
    while (!rest.empty() && row < kRows) {
        size_t cut = rest.size();
        if (cut > static_cast<size_t>(kColumns)) {
            cut = rest.rfind(' ', kColumns);
            if (cut == std::string::npos || cut == 0) cut = kColumns;
        }
        sh.At(0, row++, rest.substr(0, cut), kFault);
        rest.erase(0, std::min(rest.size(), cut + (cut < rest.size() && rest[cut] == ' ')));
    }
}

// ---- page 2: game statistics --------------------------------------------------

uint64_t Spins(const MeterSet& s) { return s[Meter::games_played] + s[Meter::free_games_played]; }


void GamesPage(Sheet& sh, const AuditView& v) {
    const MeterSet& l = v.A.Lifetime;
    const MeterSet& p = v.A.Period;
    int row = 0;
    Heading(sh, row++, "play", true);
    for (Meter m : {Meter::games_played, Meter::free_games_played, Meter::coin_in, Meter::coin_out})
        MeterRow(sh, row++, v, m);
    // The return of play leaves out the start win, which coin out holds too
    // (the bills page shows it).
    const uint64_t startL = StartWinPaid(v.A, false), startP = StartWinPaid(v.A, true);
    Pair(sh, row++, "Return of play", "", FormatPercent(l[Meter::coin_out] - startL, l[Meter::coin_in]),
         FormatPercent(p[Meter::coin_out] - startP, p[Meter::coin_in]));
    Pair(sh, row++, "Average stake", "money", FormatAverage(l[Meter::coin_in], l[Meter::games_played], true),
         FormatAverage(p[Meter::coin_in], p[Meter::games_played], true));

    Heading(sh, row++, "double-up", false);
    for (Meter m : {Meter::double_up_rounds, Meter::double_up_won, Meter::double_up_lost, Meter::double_up_drawn})
        MeterRow(sh, row++, v, m);
    Pair(sh, row++, "Rounds won", "", FormatPercent(l[Meter::double_up_won], l[Meter::double_up_rounds]),
         FormatPercent(p[Meter::double_up_won], p[Meter::double_up_rounds]));
    MeterRow(sh, row++, v, Meter::double_up_wagered);
    MeterRow(sh, row++, v, Meter::double_up_paid);
    Pair(sh, row++, "Return: paid/staked", "",
         FormatPercent(l[Meter::double_up_paid], l[Meter::double_up_wagered]),
         FormatPercent(p[Meter::double_up_paid], p[Meter::double_up_wagered]));

    // The features: how often they come (per spin, free games included)
    // and what they pay on average.
    const struct {
        const char* Title;
        Meter Count;
        Meter Won;
        const char* Often;
        const char* Average;
    } features[] = {
        {"bonus game", Meter::bonus_games, Meter::bonus_won, "Bonus games per spin", "Average bonus win"},
        {"free games", Meter::free_game_series, Meter::free_games_won, "Series per spin", "Average series win"},
        {"super win", Meter::super_wins, Meter::super_win_paid, "Super wins per spin", nullptr},
    };
    for (const auto& f : features) {
        Heading(sh, row++, f.Title, false);
        MeterRow(sh, row++, v, f.Count);
        Pair(sh, row++, f.Often, "", FormatOneIn(Spins(l), l[f.Count]), FormatOneIn(Spins(p), p[f.Count]));
        MeterRow(sh, row++, v, f.Won);
        if (f.Average)
            Pair(sh, row++, f.Average, "credits", FormatAverage(l[f.Won], l[f.Count]),
                 FormatAverage(p[f.Won], p[f.Count]));
    }
}

// ---- page 3: the event log ----------------------------------------------------

bool IsMoneyEvent(EventCode c) {
    return c == EventCode::bill || c == EventCode::test_bill || c == EventCode::attendant_payout ||
           c == EventCode::credit_cleared || c == EventCode::bill_refused;
}

bool IsFaultEvent(EventCode c) {
    return c == EventCode::state_damaged || c == EventCode::save_failed || c == EventCode::meters_started;
}

// What an event carries, in words: its amount where one applies, its text.
std::string EventDetail(const AuditEvent& e) {
    if (IsMoneyEvent(e.Code)) return FormatSignedMoney(e.Amount);
    if (e.Code == EventCode::state_restored) return "slot " + e.Text + ", seq " + std::to_string(e.Amount);
    if (e.Code == EventCode::period_meter) {
        for (int i = 0; i < kMeterCount; ++i) {
            const Meter m = static_cast<Meter>(i);
            if (e.Text == MeterName(m)) return std::string(MeterLabel(m)) + " " + MeterValue(m, static_cast<uint64_t>(e.Amount));
        }
    }
    std::string d = e.Amount ? std::to_string(e.Amount) : std::string();
    if (!e.Text.empty()) d += (d.empty() ? "" : " ") + e.Text;
    return d;
}

// A log page, newest first from the scroll: the heading of the number,
// time and game columns (the page adds its own), each entry's number, time
// and game on its row (`entry` adds the rest), and the status line ("events
// 1-27 of 40, newest first", or `empty`). Returns the status for the page
// to add to.
std::string LogPage(Sheet& sh, const std::vector<AuditEvent>& log, int scroll, int maxScroll, const char* number,
                    const char* what, const char* empty, void (*entry)(Sheet&, int row, const AuditEvent&)) {
    sh.Right(kSeqEnd, 0, number, kHeading);
    sh.At(kTimeCol, 0, "time (UTC)", kHeading);
    sh.Right(kGameEnd, 0, "game", kHeading);
    const int count = static_cast<int>(log.size());
    const int first = std::clamp(scroll, 0, maxScroll);  // newest first: 0 is the newest
    const int shown = std::min(kAuditEventRows, count - first);
    for (int i = 0; i < shown; ++i) {
        const AuditEvent& e = log[static_cast<size_t>(count - 1 - first - i)];
        const int row = 1 + i;
        if (i % 2) sh.Band(row);
        sh.Right(kSeqEnd, row, FormatCount(e.Seq), kValue);
        sh.At(kTimeCol, row, FormatUtc(e.Time), kLabel);
        sh.Right(kGameEnd, row, FormatCount(e.Game), kValue);
        entry(sh, row, e);
    }
    if (count == 0) return empty;
    std::string status = std::string(what) + " " + std::to_string(first + 1) + "-" + std::to_string(first + shown) +
                         " of " + std::to_string(count) + ", newest first";
    if (log.front().Seq > 1) status += std::string("; older ") + what + " have left the log";
    return status;
}

void EventsPage(Sheet& sh, const AuditScreenState& s, const AuditView& v) {
    sh.At(kCodeCol, 0, "event", kHeading);
    sh.At(kDetailCol, 0, "amount, detail", kHeading);
    const std::string status =
        LogPage(sh, v.A.Events, s.Scroll, AuditMaxScroll(v.A), "seq", "events", "The log is empty.",
                [](Sheet& sh, int row, const AuditEvent& e) {
                    std::string code = EventName(e.Code);  // in words: "attendant payout"
                    std::replace(code.begin(), code.end(), '_', ' ');
                    sh.At(kCodeCol, row, code, IsFaultEvent(e.Code) ? kFault : kLabel);
                    sh.At(kDetailCol, row, Fit(EventDetail(e), kColumns - kDetailCol), kValue);
                });
    sh.At(0, kRows - 1, status, kDim);
}

// ---- page 4: the bill log -----------------------------------------------------

void BillLogPage(Sheet& sh, const AuditScreenState& s, const AuditView& v) {
    sh.At(kCodeCol, 0, "kind", kHeading);
    sh.Right(kBillValueEnd, 0, "value", kHeading);
    std::string status = LogPage(sh, v.A.Bills, s.Scroll, AuditBillMaxScroll(v.A), "bill", "bills",
                                 "No bill has been taken since the bill log began.",
                                 [](Sheet& sh, int row, const AuditEvent& b) {
                                     sh.At(kCodeCol, row, b.Code == EventCode::test_bill ? "test bill" : "bill", kLabel);
                                     sh.Right(kBillValueEnd, row, FormatSignedMoney(b.Amount), kValue);
                                 });
    // A state file from before the bill log keeps its bills as events.
    if (std::any_of(v.A.Events.begin(), v.A.Events.end(), [](const AuditEvent& e) {
            return e.Code == EventCode::bill || e.Code == EventCode::test_bill;
        }))
        status += v.A.Bills.empty() ? " Earlier bills are in the event log." : "; earlier bills are in the event log";
    sh.At(0, kRows - 1, status, kDim);
}

// ---- page 5: the machine's identity -----------------------------------------

void IdRow(Sheet& sh, int row, std::string_view label, const std::string& value) {
    sh.At(0, row, label, kLabel);
    sh.At(kIdValueCol, row, value.empty() ? "unknown" : value, value.empty() ? kDim : kValue);
}

void IdentityPage(Sheet& sh, const AuditView& v) {
    const MachineIdentity& id = v.A.Identity;
    int row = 0;
    Heading(sh, row++, "the program", false);
    IdRow(sh, row++, "version", id.Version);
    IdRow(sh, row++, "build (commit)", id.Commit);
    IdRow(sh, row++, "program sha256", id.ProgramSha256);
    IdRow(sh, row++, "assets sha256", id.AssetsSha256);
    IdRow(sh, row++, "comb.tab sha256", id.CombSha256);
    sh.At(kIdValueCol, row++, "Compare the checksums with the published figures.", kDim);
    ++row;
    Heading(sh, row++, "the machine", false);
    // The state file's path, over up to three rows.
    const size_t width = static_cast<size_t>(kColumns - kIdValueCol);
    std::string path = id.StatePath;
    IdRow(sh, row++, "state file", path.substr(0, std::min(path.size(), width)));
    for (size_t at = width; at < path.size() && at < 3 * width; at += width)
        sh.At(kIdValueCol, row++, path.substr(at, std::min(width, path.size() - at)), kValue);
    if (path.size() > 3 * width) sh.At(kIdValueCol - 2, row - 1, "~", kDim);
    IdRow(sh, row++, "test mode", id.TestMode ? "on: F9 credits test bills" : "off");
    if (id.PowerUpTime > 0) {
        IdRow(sh, row++, "powered up", FormatUtc(id.PowerUpTime) + " UTC");
        IdRow(sh, row++, "since power-up", FormatDuration(v.Now - id.PowerUpTime));
    } else {
        IdRow(sh, row++, "powered up", "");
        IdRow(sh, row++, "since power-up", "");
    }
    IdRow(sh, row++, "now", FormatUtc(v.Now) + " UTC");
    IdRow(sh, row++, "last event", FormatCount(v.A.LastEventSeq));
    IdRow(sh, row++, "game number", FormatCount(v.A.GameNumber()));
    IdRow(sh, row++, "floor link", FloorLinkWhere(v.A.Floor));
    if (!v.A.Floor.Port.empty()) sh.At(kIdValueCol, row++, FloorLinkHow(v.A.Floor), kValue);
    if (!v.A.Floor.Aft.empty()) IdRow(sh, row++, "cashless", FloorTransfersText(v.A.Floor));
}

const char* KeysOf(int page) {
    switch (page) {
        case kAuditMeters: return "0 next  1 back  P+Enter reset period  F2 close";
        case kAuditEvents:
        case kAuditBillLog: return "0 next  1 back  3/5 scroll  F2 close";
        case kAuditRecall: return "0 next  1 back  3 older  5 newer  7/9 steps  F2 close";
        default: return "0 next  1 back  F2 close";
    }
}

// The bounds of the keys: the event log's scroll, the recall's games and
// the steps of each.
struct Bounds {
    int MaxScroll;
    int BillMaxScroll;
    int Games;
    int (*Steps)(const AuditView* view, int game);
    const AuditView* View;
};

// The recall's keys on its page.
void RecallKey(AuditScreenState& s, uint16_t key, const Bounds& b) {
    const int last = std::max(0, b.Games - 1);
    s.Game = std::clamp(s.Game, 0, last);
    const int lastStep = std::max(0, b.Steps(b.View, s.Game) - 1);
    s.Step = std::clamp(s.Step, 0, lastStep);
    switch (key) {
        case vk3:
        case vk5: {
            const int game = std::clamp(s.Game + (key == vk3 ? 1 : -1), 0, last);
            if (game != s.Game) s.Game = game, s.Step = 0;
            break;
        }
        case vk7:
            if (s.Step > 0)
                --s.Step;
            else if (s.RamClearOffered)
                s.Step = lastStep;  // 9 arms the RAM clear here: 7 goes round
            break;
        case vk9: s.Step = std::min(s.Step + 1, lastStep); break;
        default: break;
    }
}

AuditAction KeyDown(AuditScreenState& s, uint16_t key, uint8_t, const Bounds& b) {
    if (s.RamClearArmed) {
        s.RamClearArmed = false;
        if (key == vkEnter && s.RamClearOffered) return AuditAction::RamClear;
        return AuditAction::None;  // any other key only cancels
    }
    if (key == vk9 && s.RamClearOffered) {
        s.ResetArmed = false;
        s.RamClearArmed = true;
        return AuditAction::None;
    }
    if (s.ResetArmed) {
        s.ResetArmed = false;
        if (key == vkEnter && s.Page == kAuditMeters) return AuditAction::ResetPeriod;
        if (key != vkP) return AuditAction::None;  // any other key only cancels
    }
    switch (key) {
        case vk0:
        case vk1:
            s.Page = (s.Page + (key == vk0 ? 1 : kAuditPageCount - 1)) % kAuditPageCount;
            s.Scroll = s.Game = s.Step = 0;
            break;
        case vk3:
        case vk5:
            if (s.Page == kAuditEvents || s.Page == kAuditBillLog) {
                const int step = key == vk3 ? -kAuditEventRows : kAuditEventRows;
                s.Scroll = std::clamp(s.Scroll + step, 0, s.Page == kAuditEvents ? b.MaxScroll : b.BillMaxScroll);
            }
            if (s.Page == kAuditRecall) RecallKey(s, key, b);
            break;
        case vk7:
        case vk9:
            if (s.Page == kAuditRecall) RecallKey(s, key, b);
            break;
        case vkP: s.ResetArmed = s.Page == kAuditMeters; break;
        default: break;
    }
    return AuditAction::None;
}

}  // namespace

int AuditMaxScroll(const Audit& audit) {
    return std::max(0, static_cast<int>(audit.Events.size()) - kAuditEventRows);
}

int AuditBillMaxScroll(const Audit& audit) {
    return std::max(0, static_cast<int>(audit.Bills.size()) - kAuditEventRows);
}

AuditAction AuditKeyDown(AuditScreenState& s, uint16_t key, uint8_t shift, const AuditView& view) {
    const auto steps = [](const AuditView* v, int game) {
        const RecallGame* g = RecallGameAt(v->A.GameRecall, game);
        return g ? static_cast<int>(RecallSteps(*g, TransfersAround(v->A.Events, *g)).size()) : 0;
    };
    return KeyDown(s, key, shift,
                   {AuditMaxScroll(view.A), AuditBillMaxScroll(view.A), RecallGameCount(view.A.GameRecall), steps, &view});
}

AuditAction AuditKeyDown(AuditScreenState& s, uint16_t key, uint8_t shift) {
    const auto steps = [](const AuditView*, int) { return kRecallMaxSteps; };
    return KeyDown(s, key, shift,
                   {static_cast<int>(kEventLogSize) - kAuditEventRows, static_cast<int>(kBillLogSize) - kAuditEventRows,
                    static_cast<int>(kRecallGames) + 1, steps, nullptr});
}

void DrawAuditScreen(Platform& p, const AuditScreenState& s, const AuditView& view) {
    const int page = std::clamp(s.Page, 0, kAuditPageCount - 1);
    p.Draw(ImageList::Audit, kAuditBackground, 0, 0);
    p.Draw(ImageList::Audit, kAuditTitle + page, 130, 9);
    const std::string of = "page " + std::to_string(page + 1) + " of " + std::to_string(kAuditPageCount);
    p.Print(618 - p.PrintWidth(of), 17, of, kLabel);

    Sheet sheet(p);
    switch (page) {
        case kAuditMeters: MetersPage(sheet, view); break;
        case kAuditBills: BillsPage(sheet, view); break;
        case kAuditGames: GamesPage(sheet, view); break;
        case kAuditEvents: EventsPage(sheet, s, view); break;
        case kAuditBillLog: BillLogPage(sheet, s, view); break;
        case kAuditRecall: DrawRecallPage(p, s.Game, s.Step, view.A.GameRecall, view.A.Events); break;
        default: IdentityPage(sheet, view); break;
    }
    sheet.Flush();

    if (s.RamClearArmed) {
        p.Draw(ImageList::Audit, kAuditArmedPanel, 10, 452);
        const std::string_view warn = "Enter: RAM clear, the machine starts from the start values; other keys cancel";
        p.Print(320 - p.PrintWidth(warn) / 2, 456, warn, kWarn);
    } else if (s.RamClearOffered) {
        const std::string_view keys = "Locked up. 9 then Enter clears the memory; 0 and 1 turn the pages; F2 closes.";
        p.Print(320 - p.PrintWidth(keys) / 2, 456, keys, kWarn);
    } else if (s.ResetArmed && page == kAuditMeters) {
        p.Draw(ImageList::Audit, kAuditArmedPanel, 10, 452);
        const std::string_view warn = "Press Enter to reset the period meters, any other key cancels";
        p.Print(320 - p.PrintWidth(warn) / 2, 456, warn, kWarn);
    } else {
        const std::string_view keys = KeysOf(page);
        p.Print(320 - p.PrintWidth(keys) / 2, 456, keys, kDim);
    }
}

}  // namespace korvath
