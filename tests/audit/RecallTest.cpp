// The game recall in the host loop: a played session's recalled games equal
// the games its trace shows, step by step, and are kept in the state file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "audit/Audit.h"
#include "audit/Recall.h"
#include "core/Ids.h"
#include "screen/BonusFrames.h"
#include "shell/Session.h"
#include "state/AuditFields.h"
#include "state/FieldCodec.h"
#include "state/StateFile.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/SharedCombTable.h"
#include "tests/support/TraceLines.h"

namespace korvath {
namespace {

namespace fs = std::filesystem;

using Dir = test::ScratchDir;

std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

using test::Value;

std::vector<int64_t> Array(const std::string& line, const std::string& key) {
    const std::string tag = "\"" + key + "\":[";
    const size_t at = line.find(tag);
    std::vector<int64_t> values;
    if (at == std::string::npos) {
        ADD_FAILURE() << key << " missing in " << line;
        return values;
    }
    std::istringstream in(line.substr(at + tag.size(), line.find(']', at) - at - tag.size()));
    for (std::string v; std::getline(in, v, ',');) values.push_back(std::stoll(v));
    return values;
}

// A game as the trace shows it, read apart from the recorder.
struct TracedRound {
    int64_t dealer = 0, replaced = -1, pick = 0, result = 0, winBefore = 0, winAfter = 0;
    std::vector<int64_t> cards;
};
struct TracedGame {
    uint64_t number = 0;
    int64_t time = 0;
    int64_t stake = 0, creditBefore = 0, creditAfter = 0, reelsWin = 0, superWin = 0, win = 0, freeAwarded = 0;
    bool free = false, spun = false, bonus = false, complete = false;
    std::vector<int64_t> screen;
    std::vector<TracedRound> rounds;  // the rounds with a card picked
    std::vector<int64_t> pickBarrels, pickPrizes, multBarrels, multValues;
};

bool InBonus(int64_t s) { return s >= gsBonusIntro && s <= gsBonusMultLose; }
bool InResult(int64_t s) { return s == gsCardWin || s == gsCardLose || s == gsCardDraw; }

std::vector<TracedGame> GamesFromTrace(const std::vector<std::string>& trace) {
    std::vector<TracedGame> games;
    uint64_t number = 0;
    bool open = false;
    int64_t replaced = -1;
    for (size_t i = 1; i < trace.size(); ++i) {
        const std::string& b = trace[i - 1];
        const std::string& a = trace[i];
        const int64_t sb = Value(b, "GameState"), sa = Value(a, "GameState");
        if (sb == gsIdle && (sa == gsSpin || sa == gsSuperWin)) {
            TracedGame g;
            g.number = ++number;
            g.time = 1800000000 + static_cast<int64_t>(i) - 1;  // the clock of the tick that made line i
            g.stake = Value(a, "TotalIn") - Value(b, "TotalIn");
            g.free = g.stake == 0;
            g.creditBefore = Value(a, "Credit") + g.stake;
            if (sa == gsSuperWin) g.superWin = Value(a, "SuperWin");
            games.push_back(g);
            open = true;
        }
        if (!open) continue;
        TracedGame& g = games.back();
        g.win += Value(a, "TotalOut") - Value(b, "TotalOut");
        if (sb == gsSpin && sa != gsSpin) {
            g.spun = true;
            g.screen = Array(a, "Screen");
            g.reelsWin = Value(a, "Win");
        }
        if (sa == gsFreeScatter && Value(a, "FreeGames") > Value(b, "FreeGames"))
            g.freeAwarded += Value(a, "FreeGames") - Value(b, "FreeGames");
        if (sb == gsCardChoice && sa == gsCardReplace) replaced = Array(a, "CardValue")[0];
        if (sb == gsCardChoice && sa == gsCardReveal) {
            TracedRound r;
            const std::vector<int64_t> cards = Array(a, "CardValue");
            r.dealer = cards[0];
            r.replaced = replaced;
            r.pick = Value(a, "ChosenCard");
            r.winBefore = Value(a, "Win");
            g.rounds.push_back(r);
        }
        // A replaced dealer card belongs to the round it was replaced in.
        if ((sb == gsCardChoice && sa == gsCardReveal) || (sb == gsCardChoice && sa == gsCollect)) replaced = -1;
        if (sb == gsCardReveal && sa != gsCardReveal) g.rounds.back().result = sa;
        if (InResult(sb) && sa != sb) {
            // The last line of the result state shows all the cards.
            g.rounds.back().cards = Array(b, "CardValue");
            g.rounds.back().winAfter = Value(sb == gsCardLose ? a : b, "Win");
        }
        if (!InBonus(sb) && InBonus(sa)) g.bonus = true;
        if (sb == gsBonusPick && sa == gsBonusOpen) g.pickBarrels.push_back(Value(a, "BonusChosen"));
        if (sb == gsBonusOpen && sa != gsBonusOpen)
            g.pickPrizes.push_back(InBonus(sa) ? Array(a, "BonusPrize")[g.pickBarrels.back()] : 0);
        if (sb == gsBonusMultPick && sa == gsBonusMultOpen) {
            const int64_t c = Value(a, "BonusChosen");
            g.multBarrels.push_back(c);
            g.multValues.push_back(Array(a, "BonusMult")[c]);
        }
        if (sa == gsIdle && !(Value(a, "FreeGames") == 1 && Value(a, "FreeGamesWin") > 0)) {
            g.creditAfter = Value(a, "Credit");
            g.complete = true;
            open = false;
        }
    }
    return games;
}

// A player who answers what each state asks for: full lines, bets, the
// double-up with replaced dealer cards and collects, the bonus picks and now
// and then Start to end the second phase.
struct Player {
    std::mt19937 rng;
    explicit Player(uint32_t seed) : rng(seed) {}
    bool Chance(int percent) { return static_cast<int>(rng() % 100) < percent; }
    std::pair<uint16_t, uint8_t> Next(const Machine& m) {
        const uint16_t t = m.StateTicks;
        static constexpr uint16_t kPicks[] = {vk1, vk3, vk5, vk7, vk9};
        using Key = std::pair<uint16_t, uint8_t>;
        switch (m.GameState) {
            case gsIdle:
                if (t < 6 && m.Credit < 30000) return {vkC, 0};
                if (t == 6 && m.Lines != 9) return {vk9, 0};
                if (t == 7 && (m.BetPerLine < 4 || Chance(5))) return {vk0, 0};
                if (t == 10) return {vkEnter, 0};
                return {0, 0};
            case gsWinWait:
                if (t == 8) return Chance(60) ? Key{vk0, 0} : Key{vkEnter, 0};
                return {0, 0};
            case gsCardChoice:
                if (t == 6 && Chance(15)) return {vk1, 0};
                if (t == 9) return Chance(15) ? Key{vkEnter, 0} : Key{kPicks[1 + rng() % 4], 0};
                return {0, 0};
            case gsBonusPick: return t == 6 ? Key{kPicks[rng() % 5], 0} : Key{0, 0};
            case gsBonusMultPick:
                if (t == 6) return Chance(15) ? Key{vkEnter, 0} : Key{kPicks[rng() % 5], 0};
                return {0, 0};
            case gsSuperWin:
            case gsCollect: return t == 15 ? Key{vkEnter, 0} : Key{0, 0};
            case gsAttract: return {vkC, 0};
            default: return {0, 0};
        }
    }
};

struct PlayedSession {
    Dir dir;
    std::vector<std::string> trace;
    Audit audit;
    explicit PlayedSession(int ticks, uint32_t seed) {
        test::RecordingPlatform platform;
        platform.canDraw = false;
        std::ostringstream err;
        int64_t clock = 1800000000;
        Session session(platform, err, [&] { return clock; });
        session.machine().CombTable = test::SharedCombTable();
        std::string error;
        EXPECT_TRUE(session.OpenTrace(dir / "trace.jsonl", false, error)) << error;
        StartupOptions startup;
        startup.IniPath = dir / "none.ini";
        startup.Seed = seed;
        session.Start(startup);
        EXPECT_TRUE(session.KeepState(dir / "korvath.state", error)) << error;
        EXPECT_TRUE(session.Begin(error)) << error;
        Player player(seed + 1);
        for (int tick = 0; tick < ticks; ++tick) {
            const auto [key, shift] = player.Next(session.machine());
            if (key != 0) session.KeyDown(key, shift);
            session.Tick();
            ++clock;
        }
        EXPECT_TRUE(session.Close(error)) << error;
        audit = session.audit();
        trace = ReadLines(dir / "trace.jsonl");
        // Some 190 MB, in memory where the machine has /dev/shm: read, it goes.
        std::filesystem::remove(dir / "trace.jsonl");
    }
};

// The session is played once for all the checks below.
const PlayedSession& Played() {
    // Destroyed at the end of the program, which removes its folder.
    static const PlayedSession played(200000, 21);
    return played;
}

TEST(Recall, EveryGameEqualsWhatTheTraceShows) {
    const PlayedSession& s = Played();
    const Recall& recall = s.audit.GameRecall;
    std::vector<TracedGame> traced = GamesFromTrace(s.trace);
    ASSERT_GT(traced.size(), kRecallGames);
    while (!traced.empty() && !traced.back().complete) traced.pop_back();
    ASSERT_EQ(recall.Games.size(), kRecallGames);
    EXPECT_EQ(recall.LastNumber, traced.back().number);
    // The whole session, not only the last games kept, had every feature.
    int freeGames = 0, rounds = 0, replaced = 0, bonusGames = 0, superWins = 0, collectedRounds = 0;
    const std::vector<TracedGame> all = GamesFromTrace(s.trace);
    for (const TracedGame& g : all) {
        freeGames += g.free;
        rounds += static_cast<int>(g.rounds.size());
        bonusGames += g.bonus;
        superWins += g.superWin > 0;
        for (const TracedRound& r : g.rounds) replaced += r.replaced >= 0;
    }
    EXPECT_GT(freeGames, 0);
    EXPECT_GT(rounds, 20);
    EXPECT_GT(replaced, 0);
    EXPECT_GT(bonusGames, 0);
    EXPECT_GT(superWins, 0);

    const size_t first = traced.size() - kRecallGames;
    for (size_t i = 0; i < kRecallGames; ++i) {
        const TracedGame& t = traced[first + i];
        const RecallGame& g = recall.Games[i];
        SCOPED_TRACE("game " + std::to_string(t.number));
        ASSERT_EQ(g.Number, t.number);
        EXPECT_TRUE(g.Complete);
        EXPECT_EQ(g.Time, t.time);
        EXPECT_EQ(g.Stake, t.stake);
        EXPECT_EQ(g.FreeIndex > 0, t.free);
        EXPECT_EQ(g.CreditBefore, t.creditBefore);
        EXPECT_EQ(g.CreditAfter, t.creditAfter);
        EXPECT_EQ(g.Win, t.win);
        EXPECT_EQ(g.SuperWin, t.superWin);
        EXPECT_EQ(g.Spun, t.spun);
        EXPECT_EQ(g.FreeAwarded, t.freeAwarded);
        if (t.spun) {
            ASSERT_EQ(t.screen.size(), 15u);
            for (int c = 0; c < 15; ++c) EXPECT_EQ(g.Screen[c], t.screen[c]) << "cell " << c;
            EXPECT_EQ(g.ReelsWin, t.reelsWin);
            int32_t pays = 0;
            for (int l = 0; l < g.LineCount; ++l) pays += g.Won[l].Pay;
            EXPECT_EQ(pays, t.reelsWin) << "the won lines make the reels' win";
        }
        // Picked rounds in order; the recall keeps the latest.
        std::vector<const RecallRound*> picked;
        for (size_t r = 0; r < g.RoundsKept(); ++r) {
            if (g.Rounds[r].Pick > 0) picked.push_back(&g.Rounds[r]);
            if (g.Rounds[r].Result == RoundResult::collected) ++collectedRounds;
        }
        ASSERT_LE(picked.size(), t.rounds.size());
        if (g.RoundCount <= kRecallRounds) {
            EXPECT_EQ(picked.size(), t.rounds.size());
        }
        const size_t skip = t.rounds.size() - picked.size();
        for (size_t r = 0; r < picked.size(); ++r) {
            const TracedRound& tr = t.rounds[skip + r];
            const RecallRound& rr = *picked[r];
            SCOPED_TRACE("round " + std::to_string(skip + r + 1));
            EXPECT_EQ(rr.Cards[0], tr.dealer);
            EXPECT_EQ(rr.Replaced, tr.replaced < 0 ? kNoCard : tr.replaced);
            EXPECT_EQ(rr.Pick, tr.pick);
            EXPECT_EQ(rr.Result, tr.result == gsCardWin    ? RoundResult::won
                                 : tr.result == gsCardDraw ? RoundResult::drawn
                                                           : RoundResult::lost);
            EXPECT_EQ(rr.WinBefore, tr.winBefore);
            EXPECT_EQ(rr.WinAfter, tr.winAfter);
            ASSERT_EQ(tr.cards.size(), 5u);
            for (int c = 1; c <= 4; ++c) EXPECT_EQ(rr.Cards[c], tr.cards[c]) << "card " << c;
        }
        EXPECT_EQ(g.Bonus, t.bonus);
        ASSERT_EQ(g.PickCount, t.pickBarrels.size());
        for (size_t p = 0; p < g.PickCount; ++p) {
            EXPECT_EQ(g.Picks[p].Barrel, t.pickBarrels[p]);
            EXPECT_EQ(g.Picks[p].Prize, t.pickPrizes[p]);
            EXPECT_EQ(g.Picks[p].Object == kEmptyBarrel, t.pickPrizes[p] == 0) << "only the empty barrel pays nothing";
        }
        ASSERT_EQ(g.MultCount, t.multBarrels.size());
        for (size_t p = 0; p < g.MultCount; ++p) {
            EXPECT_EQ(g.Mults[p].Barrel, t.multBarrels[p]);
            EXPECT_EQ(g.Mults[p].Mult, t.multValues[p]);
        }
        if (g.Bonus) {
            EXPECT_EQ(g.BonusEndedByStart, g.MultCount < 5 && g.PickCount == 5);
        }
        // What the game did to the credit.
        EXPECT_EQ(int64_t{g.CreditAfter} - g.CreditBefore, int64_t{g.Win} - g.Stake)
            << "no bill comes during a game in this session";
        if (i > 0) {
            EXPECT_EQ(g.Number, recall.Games[i - 1].Number + 1);
        }
    }
    EXPECT_GT(collectedRounds, 0) << "some double-ups were collected on a dealt card";
}

TEST(Recall, TheSavedRecallIsTheSessions) {
    const PlayedSession& s = Played();
    Machine m;
    Audit audit;
    std::string error;
    ASSERT_TRUE(ReadSavedState(s.dir / "korvath.state", m, audit, error)) << error;
    EXPECT_EQ(audit.GameRecall, s.audit.GameRecall);
}

TEST(Recall, TheBonusObjectsAreTheBonusGamesOwn) {
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(BonusObjectOfFrame(bonus::kKindFirst[k]), k);
        EXPECT_EQ(BonusObjectOfFrame(bonus::kKindRest[k]), k);
        EXPECT_EQ(BonusObjectOfFrame(bonus::kKindWonLast[k]), k);
        EXPECT_EQ(BonusObjectOfFrame(bonus::kKindLostLast[k]), k);
    }
    EXPECT_EQ(BonusObjectOfFrame(bonus::kEmptyFirst), kEmptyBarrel);
    EXPECT_EQ(BonusObjectOfFrame(bonus::kEmptyRest), kEmptyBarrel);
    EXPECT_EQ(BonusObjectOfFrame(bonus::kBarrelClosed), 255);
    EXPECT_EQ(BonusObjectOfFrame(bonus::kBarrelOpen), 255);
}

}  // namespace
}  // namespace korvath

namespace korvath {
namespace {

TEST(Recall, AStateFileFromBeforeTheRecallGivesAnEmptyRecall) {
    const PlayedSession& s = Played();
    Machine m;
    Audit audit;
    std::string error;
    ASSERT_TRUE(ReadSavedState(s.dir / "korvath.state", m, audit, error)) << error;
    // The payload as it was before the recall: without the recall's part
    // and the bill log's, the held free-game wins' and the floor link's
    // after it.
    std::vector<uint8_t> payload = EncodeSavedState(m, audit);
    const size_t recallPart = 8 + 1 + 8 + 2 + 1 + RecallGameSize(), billPart = 8, heldPart = 8;
    std::vector<uint8_t> floorPart;
    statefile::Encoder floor(floorPart);
    statefile::FloorFields(audit.Floor, floor);
    payload.resize(payload.size() - floorPart.size() - recallPart - billPart - heldPart);
    Machine old = m;
    Audit oldAudit;
    ASSERT_TRUE(DecodeSavedState(payload, old, oldAudit, error)) << error;
    EXPECT_TRUE(oldAudit.GameRecall == Recall{});
    EXPECT_EQ(oldAudit.Lifetime, audit.Lifetime);
    // A cut inside the recall's part is damage, not an older file.
    std::vector<uint8_t> cut = EncodeSavedState(m, audit);
    cut.resize(cut.size() - billPart - 5);
    EXPECT_FALSE(DecodeSavedState(cut, old, oldAudit, error));
}

}  // namespace
}  // namespace korvath
