// The game recall page. The pictures stand where the game drew them (the
// places are screen/GameGeometry.h's), inside the audit screen's table
// panel; the figures are printed on its rows: the game's own in rows 0..2
// above the pictures, the step's in rows 26..29 below them. The money is in
// currency units, the pays and prizes in credits, as on the game's screens.
#include "audit/RecallPage.h"

#include <algorithm>
#include <string>
#include <vector>

#include "assets/Pictures.h"
#include "audit/AuditText.h"
#include "math/SymbolNames.h"
#include "screen/BonusFrames.h"
#include "screen/GameGeometry.h"
#include "screen/Numbers.h"

namespace korvath {
namespace {

using namespace geometry;

// The print font's colours of the audit pages (0xRRGGBB).
constexpr uint32_t kLabel = 0xf2e2c0;
constexpr uint32_t kValue = 0xfff8e8;
constexpr uint32_t kHeading = 0xf3c860;
constexpr uint32_t kDim = 0xb8986c;
constexpr uint32_t kRecallInk = 0xfff0b0;  // RECALL and the game's number

constexpr int kLeft = 22, kTop = 49, kPitch = 13, kColumns = 85;
constexpr int kDetailRow = 26;   // the step's title; its figures in the rows below, to 29

// Digit fonts of DrawNumber.
constexpr int kRedDigits = 1, kYellowDigits = 2, kBigDigits = 3;

class Rows {
public:
    explicit Rows(Platform& p) : p_(p), advance_(std::max(1, p.PrintWidth("0"))) {}
    int X(int col) const { return kLeft + col * advance_; }
    static int Y(int row) { return kTop + row * kPitch; }
    void At(int col, int row, const std::string& text, uint32_t ink) {
        if (!text.empty()) p_.Print(X(col), Y(row), text, ink);
    }
    void Right(int endCol, int row, const std::string& text, uint32_t ink) {
        if (!text.empty()) p_.Print(X(endCol) - p_.PrintWidth(text), Y(row), text, ink);
    }
    // Text centred on x, its top at y.
    void Centre(int x, int y, const std::string& text, uint32_t ink) {
        p_.Print(x - p_.PrintWidth(text) / 2, y, text, ink);
    }

private:
    Platform& p_;
    int advance_;
};

std::string N(int64_t v) { return std::to_string(v); }
// "1 credit", "2 credits".
std::string Count(int64_t v, const std::string& what) { return N(v) + " " + what + (v == 1 || v == -1 ? "" : "s"); }
std::string Credits(int64_t v) { return Count(v, "credit"); }
std::string Money(int32_t tenths) { return FormatSignedMoney(tenths); }

// The round's number in the game: the rounds kept are the latest.
int RoundNumber(const RecallGame& g, int kept) {
    return static_cast<int>(g.RoundCount - g.RoundsKept()) + kept + 1;
}

std::string StepTitle(const RecallGame& g, const RecallStep& s) {
    switch (s.Kind) {
        case RecallStepKind::reels: return "reel result";
        case RecallStepKind::bonus_pick: return "bonus game, barrel " + N(s.Index + 1) + " of " + N(g.PickCount);
        case RecallStepKind::bonus_mult: return "bonus game, object " + N(s.Index + 1) + " of " + N(g.MultCount);
        case RecallStepKind::super_win: return "super win";
        case RecallStepKind::round: return "double-up round " + N(RoundNumber(g, s.Index)) + " of " + N(g.RoundCount);
        case RecallStepKind::transfers_before: return "cashless transfers before the game";
        case RecallStepKind::transfers_after: return "cashless transfers after the game";
    }
    return "";
}

// Entries three spaces apart, in rows of at most kColumns characters.
std::vector<std::string> Pack(const std::vector<std::string>& entries) {
    std::vector<std::string> rows;
    for (const std::string& e : entries) {
        if (!rows.empty() && rows.back().size() + 3 + e.size() <= static_cast<size_t>(kColumns))
            rows.back() += "   " + e;
        else
            rows.push_back(e);
    }
    return rows;
}

// ---- the header: the game's own figures -------------------------------------

void Header(Rows& rows, const RecallGame& g, int back, int count, int step, const std::vector<RecallStep>& steps,
            const GameTransfers& t) {
    rows.At(0, 0, "RECALL  game " + FormatCount(g.Number) + (g.Complete ? "" : "  (in progress)"), kRecallInk);
    rows.Right(kColumns, 0,
               "game " + N(back + 1) + " of " + N(count) + (back == 0 ? ", the latest" : ", " + N(back) + " newer"),
               kDim);
    rows.At(0, 1, FormatUtc(g.Time) + " UTC", kLabel);
    const std::string bet = "bet " + N(g.BetPerLine) + " x " + N(g.Lines) + " lines";
    if (g.FreeIndex > 0)
        rows.Right(kColumns, 1,
                   "free game " + N(g.FreeIndex) + " of " + N(g.FreeOf) +
                       (g.FreeFrom ? ", won in game " + FormatCount(g.FreeFrom) : "") + ", " + bet,
                   kValue);
    else
        rows.Right(kColumns, 1, "paid game, " + bet + ", 1 credit = " + Money(g.Denomination), kValue);
    const std::string money = "stake " + Money(g.Stake) + "   credit before " + Money(g.CreditBefore) + "   after " +
                              (g.Complete ? Money(g.CreditAfter) : std::string("-")) + "   win " + Money(g.Win);
    rows.At(0, 2, money, kValue);
    // On the row above the pictures, on every step: that transfers came
    // before or after the game, which its credit before and after reflect.
    if (!t.Empty())
        rows.At(0, 3,
                "cashless transfers: " + N(static_cast<int64_t>(t.Before.size())) + " before the game, " +
                    N(static_cast<int64_t>(t.After.size())) + " after it",
                kHeading);
    rows.At(0, kDetailRow,
            "step " + N(step + 1) + " of " + N(static_cast<int>(steps.size())) + ": " +
                StepTitle(g, steps[static_cast<size_t>(step)]),
            kHeading);
}

// ---- the reel result ---------------------------------------------------------

void ReelsStep(Platform& p, Rows& rows, const RecallGame& g) {
    if (!g.Spun) {
        rows.At(0, kDetailRow + 1, g.Complete ? "The reels were not spun." : "The reels have not stopped yet.", kLabel);
        return;
    }
    p.Draw(ImageList::Reels, kReelsReelFrame, kReelFrameX, kReelFrameY);
    for (int reel = 0; reel < 5; ++reel) {
        p.Draw(ImageList::Reels, kReelsClearReel, ReelX(reel), kReelTop);
        p.Draw(ImageList::Reels, kReelsBorderReel, ReelBorderRightX(reel), kReelTop);
        p.Draw(ImageList::Reels, kReelsBorderReel, ReelBorderLeftX(reel), kReelTop);
        p.Draw(ImageList::Reels, kReelsSmallClearReel, ReelWindowX(reel), kReelTop);
        for (int row = 0; row < 3; ++row)
            p.Draw(ImageList::Items, kItemRow[row] + g.Screen[reel * 3 + row], ReelX(reel), kItemTop[row]);
    }
    bool drawn[9] = {};
    for (int i = 0; i < g.LineCount; ++i) {
        const int line = g.Won[i].Line;
        if (line < 9 && !drawn[line]) p.Draw(ImageList::Line, kLineWinLine + line, kReelFrameX, kReelFrameY);
        if (line < 9) drawn[line] = true;
    }

    std::string summary = g.LineCount ? "lines won " + Credits(g.ReelsWin) : "no line won";
    if (g.BonusSymbols) summary += "; " + Count(g.BonusSymbols, "bonus symbol") + (g.Bonus ? ": the bonus game" : "");
    if (g.FreeSymbols) summary += "; " + Count(g.FreeSymbols, "free-game symbol");
    if (g.FreeAwarded) summary += "; " + Count(g.FreeAwarded, "free game") + " won";
    if (g.SeriesWin) summary += "; the series' win of " + N(g.SeriesWin) + " offered";
    rows.At(0, kDetailRow + 1, summary, kLabel);
    // Each won line in words ("line 3: three Skulls, 40 credits") on the two
    // rows left; when they do not all fit so, the short form ("line 3: 3
    // Skulls 40"), and when not even that fits, the last ones are counted
    // ("and 4 more lines").
    const int count = std::min<int>(g.LineCount, kRecallLines);
    std::vector<std::string> entries;
    for (int i = 0; i < count; ++i) {
        const RecallLine& l = g.Won[i];
        entries.push_back("line " + N(l.Line + 1) + ": " + SymbolRun(l.Symbol, l.Count) + ", " + Credits(l.Pay));
    }
    std::vector<std::string> packed = Pack(entries);
    if (packed.size() > 2) {
        entries.clear();
        for (int i = 0; i < count; ++i) {
            const RecallLine& l = g.Won[i];
            entries.push_back("line " + N(l.Line + 1) + ": " + N(l.Count) + " " + SymbolName(l.Symbol, l.Count != 1) +
                              " " + N(l.Pay));
        }
        packed = Pack(entries);
    }
    for (int keep = count - 1; packed.size() > 2 && keep >= 0; --keep) {
        std::vector<std::string> some(entries.begin(), entries.begin() + keep);
        some.push_back("and " + N(count - keep) + " more lines");
        packed = Pack(some);
    }
    for (size_t r = 0; r < packed.size(); ++r) rows.At(0, kDetailRow + 2 + static_cast<int>(r), packed[r], kValue);
}

// ---- the super win -----------------------------------------------------------

void SuperWinStep(Platform& p, Rows& rows, const RecallGame& g) {
    DrawNumber(p, g.SuperWin, kBigDigits, 320, 198);
    rows.At(0, kDetailRow + 1, "super win of " + Credits(g.SuperWin) + " (the reels do not spin)", kLabel);
}

// ---- a double-up round -------------------------------------------------------

const char* ResultWords(RoundResult r) {
    switch (r) {
        case RoundResult::won: return "a higher card: the win doubled";
        case RoundResult::drawn: return "the same rank: the win kept";
        case RoundResult::lost: return "a lower card: the win lost";
        case RoundResult::collected: return "Start on the dealt card: the win taken";
        case RoundResult::open: break;
    }
    return "the round was still open";
}

void RoundStep(Platform& p, Rows& rows, const RecallGame& g, int kept) {
    const RecallRound& r = g.Rounds[kept];
    for (int i = 0; i <= 4; ++i) {
        const uint8_t c = r.Cards[i];
        p.Stretch(ImageList::Card, c == kNoCard ? kCardBack : kCardFace + c, CardLeft(i), kCardTop, CardRight(i),
                  kCardBottom);
    }
    rows.Centre((CardLeft(0) + CardRight(0)) / 2, kCardTop - 16, "dealer", kHeading);
    if (r.Pick >= 1 && r.Pick <= 4)
        rows.Centre((CardLeft(r.Pick) + CardRight(r.Pick)) / 2, kCardTop - 16, "picked", kHeading);
    if (r.Result == RoundResult::won) p.Draw(ImageList::Reels, kReelsYouWin, kYouWinX, kYouWinY);
    if (r.Result == RoundResult::lost) p.Draw(ImageList::Reels, kReelsLose, kLoseX, kLoseY);
    if (r.Result == RoundResult::drawn) p.Draw(ImageList::Reels, kReelsDraw, kDrawX, kDrawY);

    std::string first = "dealer card " + CardName(r.Cards[0]);
    if (r.Pick >= 1 && r.Pick <= 4) first += "; card " + N(r.Pick) + " picked: " + CardName(r.Cards[r.Pick]);
    rows.At(0, kDetailRow + 1, first, kLabel);
    rows.At(0, kDetailRow + 2,
            std::string(ResultWords(r.Result)) + "; win " + N(r.WinBefore) + " before the round, " + N(r.WinAfter) +
                " after",
            kValue);
    if (r.Replaced != kNoCard)
        rows.At(0, kDetailRow + 3, "the dealer card " + CardName(r.Replaced) + " was sent back for a new one", kDim);
    else if (g.RoundCount > g.RoundsKept())
        rows.At(0, kDetailRow + 3, "the first " + N(g.RoundCount - g.RoundsKept()) + " rounds are no longer kept", kDim);
}

// ---- the bonus game ----------------------------------------------------------

// The frames of the five objects after the first `picks` picks: the objects
// opened, the other barrels closed.
void BonusFrames(const RecallGame& g, int picks, int32_t frames[5], int32_t prizes[5]) {
    for (int i = 0; i < 5; ++i) frames[i] = bonus::kBarrelClosed, prizes[i] = 0;
    for (int k = 0; k < picks && k < g.PickCount; ++k) {
        const RecallPick& pick = g.Picks[k];
        if (pick.Barrel >= 5) continue;
        frames[pick.Barrel] = pick.Frame ? pick.Frame : bonus::kBarrelOpen;
        prizes[pick.Barrel] = pick.Prize;
    }
}

void DrawObjects(Platform& p, const int32_t frames[5], const int32_t prizes[5], const int32_t mults[5]) {
    for (int i = 0; i < 5; ++i) {
        const Offset o = ObjectOffset(frames[i]);
        p.Draw(ImageList::Bonus, frames[i], ObjectX(i) + o.dx, kObjectY + o.dy);
        if (prizes[i] > 0) {
            p.Draw(ImageList::Bonus, kBonusWinBadge, PrizeBadgeX(i), kBadgeY);
            DrawNumber(p, prizes[i], kRedDigits, PrizeBadgeX(i) + kPrizeNumberDx, kBadgeY + kBadgeNumberDy);
        }
        if (mults[i] >= 0) {
            p.Draw(ImageList::Bonus, kBonusMultBadge, MultBadgeX(i), kBadgeY + kMultBadgeDy);
            DrawNumber(p, mults[i], kYellowDigits, MultBadgeX(i) + kMultNumberDx, kBadgeY + kBadgeNumberDy);
        }
    }
}

// The barrel's key: 1, 3, 5, 7 or 9.
std::string BarrelWords(uint8_t barrel) { return "barrel " + N(barrel + 1) + " (key " + N(2 * barrel + 1) + ")"; }

void BonusWin(Rows& rows, const RecallGame& g, int row) {
    rows.At(0, row, "bonus game win " + N(g.BonusWinBefore) + " before it, " + N(g.BonusWinAfter) + " after", kValue);
}

void PickStep(Platform& p, Rows& rows, const RecallGame& g, int k) {
    int32_t frames[5], prizes[5];
    const int32_t mults[5] = {-1, -1, -1, -1, -1};
    BonusFrames(g, k + 1, frames, prizes);
    DrawObjects(p, frames, prizes, mults);
    const RecallPick& pick = g.Picks[k];
    if (pick.Barrel < 5) rows.Centre(ObjectX(pick.Barrel) + 49, kObjectY - 44, "opened", kHeading);
    rows.At(0, kDetailRow + 1,
            BarrelWords(pick.Barrel) + ": " +
                (pick.Object == kEmptyBarrel ? std::string("empty, the first phase ends")
                                             : std::string(BonusObjectName(pick.Object)) + ", prize " + Credits(pick.Prize)),
            kLabel);
    BonusWin(rows, g, kDetailRow + 2);
    if (k + 1 == g.PickCount && g.MultCount == 0 && g.BonusEndedByStart)
        rows.At(0, kDetailRow + 3, "Start ended the bonus game", kDim);
}

void MultStep(Platform& p, Rows& rows, const RecallGame& g, int k) {
    int32_t frames[5], prizes[5];
    int32_t mults[5] = {-1, -1, -1, -1, -1};
    BonusFrames(g, g.PickCount, frames, prizes);
    for (int j = 0; j <= k && j < g.MultCount; ++j) {
        const RecallMult& m = g.Mults[j];
        if (m.Barrel >= 5) continue;
        mults[m.Barrel] = m.Mult;
        const uint8_t kind = BonusObjectOfFrame(frames[m.Barrel]);
        if (kind < 5) frames[m.Barrel] = m.Mult > 0 ? bonus::kKindWonLast[kind] : bonus::kKindLostLast[kind];
    }
    DrawObjects(p, frames, prizes, mults);
    const RecallMult& m = g.Mults[k];
    if (m.Barrel < 5) rows.Centre(ObjectX(m.Barrel) + 49, kObjectY - 44, "picked", kHeading);
    const uint8_t kind = m.Barrel < 5 ? BonusObjectOfFrame(frames[m.Barrel]) : 255;
    rows.At(0, kDetailRow + 1,
            std::string(BonusObjectName(kind)) + " in " + BarrelWords(m.Barrel) + " x " + N(m.Mult) +
                (m.Mult > 0 ? ": the prize kept" : ": the prize lost"),
            kLabel);
    BonusWin(rows, g, kDetailRow + 2);
    if (k + 1 == g.MultCount && g.BonusEndedByStart) rows.At(0, kDetailRow + 3, "Start ended the bonus game", kDim);
}

// ---- the cashless transfers ---------------------------------------------------

// The transfers in a table on the rows of the pictures, one a row, the newest
// kRecallTransferRows; what they moved below it.
void TransfersStep(Rows& rows, const RecallGame& g, const std::vector<RecallTransfer>& list, bool before) {
    constexpr int kFirst = 5, kKind = 26, kAmountEnd = 56, kId = 60;
    rows.At(0, kFirst, "time (UTC)", kHeading);
    rows.At(kKind, kFirst, "transfer", kHeading);
    rows.Right(kAmountEnd, kFirst, "amount", kHeading);
    rows.At(kId, kFirst, "transaction ID", kHeading);
    const size_t shown = std::min(list.size(), static_cast<size_t>(kRecallTransferRows));
    int row = kFirst + 1;
    if (list.size() > shown)
        rows.At(0, row++, "and " + Count(static_cast<int64_t>(list.size() - shown), "earlier transfer"), kDim);
    int64_t in = 0, out = 0;
    for (const RecallTransfer& t : list) (t.In ? in : out) += t.Money;
    for (size_t i = list.size() - shown; i < list.size(); ++i, ++row) {
        const RecallTransfer& t = list[i];
        rows.At(0, row, FormatUtc(t.Time), kValue);
        rows.At(kKind, row, t.In ? "in from the host" : "out to the host", kValue);
        rows.Right(kAmountEnd, row, FormatSignedMoney(t.Money), kValue);
        rows.At(kId, row, t.Id, kValue);
    }
    const std::string between = before ? "before game " + FormatCount(g.Number) + ", after the game before it"
                                       : "after game " + FormatCount(g.Number) + ", before the next game";
    rows.At(0, kDetailRow + 1,
            Count(static_cast<int64_t>(list.size()), "transfer") + " " + between + ": " + FormatSignedMoney(in) + " in, " +
                FormatSignedMoney(out) + " out",
            kLabel);
    rows.At(0, kDetailRow + 2,
            before ? "the credit before the game includes them"
                   : "the credit after the game does not include them: it is the credit the game ended with",
            kDim);
}

}  // namespace

std::vector<RecallStep> RecallSteps(const RecallGame& g, const GameTransfers& transfers) {
    std::vector<RecallStep> steps;
    if (!transfers.Before.empty()) steps.push_back({RecallStepKind::transfers_before, 0});
    if (g.Spun || g.SuperWin == 0) steps.push_back({RecallStepKind::reels, 0});
    for (int i = 0; i < g.PickCount && i < static_cast<int>(kRecallPicks); ++i)
        steps.push_back({RecallStepKind::bonus_pick, i});
    for (int i = 0; i < g.MultCount && i < static_cast<int>(kRecallPicks); ++i)
        steps.push_back({RecallStepKind::bonus_mult, i});
    if (g.SuperWin > 0) steps.push_back({RecallStepKind::super_win, 0});
    for (int i = 0; i < static_cast<int>(g.RoundsKept()); ++i) steps.push_back({RecallStepKind::round, i});
    if (!transfers.After.empty()) steps.push_back({RecallStepKind::transfers_after, 0});
    return steps;
}

int RecallGameCount(const Recall& r) { return static_cast<int>(r.Games.size()) + (r.InGame ? 1 : 0); }

const RecallGame* RecallGameAt(const Recall& r, int back) {
    if (back < 0 || back >= RecallGameCount(r)) return nullptr;
    if (r.InGame) {
        if (back == 0) return &r.Current;
        --back;
    }
    return &r.Games[r.Games.size() - 1 - static_cast<size_t>(back)];
}

std::string CardName(uint8_t card) {
    static const char* const kRanks[13] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};
    static const char* const kSuits[4] = {"diamonds", "clubs", "spades", "hearts"};
    if (card == kCardJoker) return "joker";
    if (card >= kCardFaceCount) return "-";
    return std::string(kRanks[card / 4]) + " " + kSuits[card % 4];
}

void DrawRecallPage(Platform& p, int back, int step, const Recall& r, const std::vector<AuditEvent>& events) {
    Rows rows(p);
    const int count = RecallGameCount(r);
    if (count == 0) {
        rows.At(0, 0, "RECALL  no games yet", kRecallInk);
        rows.At(0, 2, "The recall is empty: every game played from now on is kept here, the last " +
                          N(static_cast<int>(kRecallGames)) + ".",
                kLabel);
        return;
    }
    back = std::clamp(back, 0, count - 1);
    const RecallGame& g = *RecallGameAt(r, back);
    const GameTransfers transfers = TransfersAround(events, g);
    const std::vector<RecallStep> steps = RecallSteps(g, transfers);
    step = std::clamp(step, 0, static_cast<int>(steps.size()) - 1);
    const RecallStep& s = steps[static_cast<size_t>(step)];
    switch (s.Kind) {
        case RecallStepKind::reels: ReelsStep(p, rows, g); break;
        case RecallStepKind::bonus_pick: PickStep(p, rows, g, s.Index); break;
        case RecallStepKind::bonus_mult: MultStep(p, rows, g, s.Index); break;
        case RecallStepKind::super_win: SuperWinStep(p, rows, g); break;
        case RecallStepKind::round: RoundStep(p, rows, g, s.Index); break;
        case RecallStepKind::transfers_before: TransfersStep(rows, g, transfers.Before, true); break;
        case RecallStepKind::transfers_after: TransfersStep(rows, g, transfers.After, false); break;
    }
    Header(rows, g, back, count, step, steps, transfers);
}

}  // namespace korvath
