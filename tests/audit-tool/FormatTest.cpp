// korvath-audit's two outputs from an audit in memory: the JSON object read
// back by a strict JSON reader (every meter by its name, the events, the
// machine fields, strings that need escaping), and the readable pages.
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <vector>

#include "tests/audit-tool/Json.h"
#include "tools/audit/AuditReport.h"

namespace korvath::audit_tool {
namespace {

// Everything a path or an event text may hold that JSON must escape or
// mend: quotes, backslashes, every control character, DEL, UTF-8 of two,
// three and four bytes.
std::string Nasty() {
    std::string s = "/srv/\"cab\"\\1/";
    for (int c = 1; c < 0x20; ++c) s += static_cast<char>(c);
    s += "\x7f|\xc3\xa9|\xe2\x82\xac|\xf0\x9f\x8e\xb0|korvath.state";
    return s;
}

AuditReport Fixture() {
    AuditReport r;
    r.Path = Nasty();
    r.Now = 1797608547 + 3 * 86400 + 3600 + 62;
    r.M.Credit = 12345;
    r.M.DenominationIndex = 2;  // 2.0 a credit
    r.M.GameState = gsAttract;
    r.M.TotalIn = 123456789;
    r.M.TotalOut = -5;
    for (int i = 0; i < kMeterCount; ++i) {
        r.A.Lifetime.Values[i] = 1000003ull * (i + 1) + 7;
        r.A.Period.Values[i] = 11ull * i;
    }
    r.A.Lifetime[Meter::coin_in] = UINT64_MAX;   // every one of the 20 digits
    r.A.Period[Meter::coin_in] = 12345678901ull;  // more than 32 bits
    r.A.Events = {
        {41, 1797608547, 0, EventCode::power_up, 0, "1.0.0"},
        {42, 1797608600, 17, EventCode::bill, 1000, ""},
        {43, 1797608601, 17, EventCode::period_meter, 4321, "coin_in"},
        {44, 1797608602, 18, EventCode::save_failed, 0, "disk \"full\"\n\\"},
        {45, 1797608603, 18, static_cast<EventCode>(999), -7, ""},
    };
    r.A.LastEventSeq = 45;
    r.A.StartCredit = 3000;
    r.A.StartTotalIn = -2000000000;
    r.A.StartTotalOut = 77;
    r.A.HeldWin = 640;
    MachineIdentity& id = r.A.Identity;
    id.Version = "1.0.0";
    id.Commit = "0123456789abcdef0123456789abcdef01234567";
    id.CombSha256 = std::string(64, 'c');
    id.ProgramSha256 = std::string(64, 'b');
    id.AssetsSha256 = std::string(64, 'a');
    id.StatePath = Nasty();
    id.TestMode = true;
    id.PowerUpTime = 1797608547;
    FloorLinkState& f = r.A.Floor;
    f.Port = "/dev/ttyS0";
    f.Address = 7;
    f.Framing = 2;
    f.Up = true;
    f.LastPoll = 1797608600;
    f.HostCommands = 3;
    f.PlayDisabled = true;
    f.ClockOffset = -60;
    f.GamesWon = 4;
    f.GamesLost = 9;
    return r;
}

TEST(AuditJson, EveryFieldReadsBack) {
    const AuditReport r = Fixture();
    const std::string text = FormatJson(r);
    json::Value doc;
    ASSERT_NO_THROW(doc = json::Parse(text)) << text;
    ASSERT_EQ(doc.O.size(), 6u);
    EXPECT_EQ(doc.O[0].first, "machine");
    EXPECT_EQ(doc.O[1].first, "meters");
    EXPECT_EQ(doc.O[2].first, "events");
    EXPECT_EQ(doc.O[3].first, "games");
    EXPECT_EQ(doc.O[4].first, "bills");
    EXPECT_EQ(doc.O[5].first, "floor_link");
    const json::Value& f = doc["floor_link"];
    EXPECT_EQ(f["port"].Str(), "/dev/ttyS0");
    EXPECT_EQ(f["address"].U64(), 7u);
    EXPECT_EQ(f["framing"].Str(), "uart");
    EXPECT_TRUE(f["up"].B);
    EXPECT_EQ(f["last_poll"].Str(), "2026-12-18T15:43:20Z");
    EXPECT_EQ(f["host_commands"].U64(), 3u);
    EXPECT_TRUE(f["play_disabled"].B);
    EXPECT_FALSE(f["bills_disabled"].B);
    EXPECT_EQ(f["clock_offset"].I64(), -60);
    EXPECT_EQ(f["games_won"].U64(), 4u);
    EXPECT_EQ(f["games_lost"].U64(), 9u);

    const json::Value& m = doc["machine"];
    EXPECT_EQ(m["state_file"].Str(), Nasty());
    EXPECT_EQ(m["read_time"].Str(), "2026-12-21T16:43:29Z");
    EXPECT_EQ(m["version"].Str(), "1.0.0");
    EXPECT_EQ(m["commit"].Str(), r.A.Identity.Commit);
    EXPECT_EQ(m["comb_sha256"].Str(), std::string(64, 'c'));
    EXPECT_EQ(m["program_sha256"].Str(), std::string(64, 'b'));
    EXPECT_EQ(m["assets_sha256"].Str(), std::string(64, 'a'));
    EXPECT_EQ(m["state_path"].Str(), Nasty());
    EXPECT_EQ(m["test_mode"].K, json::Value::Kind::Bool);
    EXPECT_TRUE(m["test_mode"].B);
    EXPECT_EQ(m["power_up_time"].Str(), "2026-12-18T15:42:27Z");
    EXPECT_EQ(m["credit"].I64(), 12345);
    EXPECT_EQ(m["denomination"].I64(), 20);
    EXPECT_EQ(m["game_state"].I64(), gsAttract);
    EXPECT_EQ(m["game_state_name"].Str(), "attract");
    EXPECT_EQ(m["total_in"].I64(), 123456789);
    EXPECT_EQ(m["total_out"].I64(), -5);
    EXPECT_EQ(m["last_event_seq"].U64(), 45u);
    ASSERT_EQ(m["meters_began"].O.size(), 3u);
    EXPECT_EQ(m["meters_began"]["credit"].I64(), 3000);
    EXPECT_EQ(m["meters_began"]["total_in"].I64(), -2000000000);
    EXPECT_EQ(m["meters_began"]["total_out"].I64(), 77);
    EXPECT_EQ(m["free_games_held"].U64(), 640u);
    EXPECT_EQ(m.O.back().first, "free_games_held") << "the last key of the machine, after the earlier ones";

    // Every meter under its own name, in the order of the list, in both sets.
    for (const char* set : {"lifetime", "period"}) {
        const json::Value& meters = doc["meters"][set];
        const MeterSet& values = std::string(set) == "lifetime" ? r.A.Lifetime : r.A.Period;
        ASSERT_EQ(meters.O.size(), static_cast<size_t>(kMeterCount)) << set;
        for (int i = 0; i < kMeterCount; ++i) {
            EXPECT_EQ(meters.O[i].first, MeterName(static_cast<Meter>(i))) << set;
            EXPECT_EQ(meters.O[i].second.U64(), values.Values[i]) << set << " " << meters.O[i].first;
        }
    }
    EXPECT_EQ(doc["meters"]["lifetime"]["coin_in"].S, "18446744073709551615");

    const json::Value& events = doc["events"];
    ASSERT_EQ(events.A.size(), r.A.Events.size());
    const char* codes[] = {"power_up", "bill", "period_meter", "save_failed", "unknown"};
    for (size_t i = 0; i < events.A.size(); ++i) {
        const AuditEvent& e = r.A.Events[i];
        const json::Value& j = events[i];
        EXPECT_EQ(j["seq"].U64(), e.Seq);
        EXPECT_EQ(j["game"].U64(), e.Game);
        EXPECT_EQ(j["code"].Str(), codes[i]);
        EXPECT_EQ(j["amount"].I64(), e.Amount);
        EXPECT_EQ(j["text"].Str(), e.Text);
    }
    EXPECT_EQ(events[1]["time"].Str(), "2026-12-18T15:43:20Z");
}

// The games: the complete ones oldest first, then the game in progress,
// marked as such in both outputs; without one, only the complete games.
TEST(AuditJson, TheGameInProgressIsListedLastAsNotComplete) {
    for (const bool inGame : {false, true}) {
        AuditReport r = Fixture();
        for (uint64_t n : {7, 8}) {
            RecallGame g;
            g.Number = n;
            g.Complete = true;
            r.A.GameRecall.Add(g);
        }
        r.A.GameRecall.InGame = inGame;
        r.A.GameRecall.Current.Number = 9;
        r.A.GameRecall.Current.Stake = 45;
        const json::Value doc = json::Parse(FormatJson(r));
        const json::Value& games = doc["games"];
        ASSERT_EQ(games.A.size(), inGame ? 3u : 2u);
        for (size_t i = 0; i < games.A.size(); ++i) {
            EXPECT_EQ(games[i]["number"].U64(), 7 + i);
            EXPECT_EQ(games[i]["complete"].B, i < 2) << i;
        }
        if (inGame) {
            EXPECT_EQ(games[2]["stake"].I64(), 45);
        }
        const std::string text = FormatText(r);
        EXPECT_EQ(text.find("game 9 (in progress)") != std::string::npos, inGame) << text;
        EXPECT_EQ(text.find("then the game in progress") != std::string::npos, inGame);
    }
}

// A cashless transfer between games 7 and 8 is in both games: after 7 and
// before 8, with its direction, money, ID and time, in both outputs.
TEST(AuditJson, ATransferBetweenTwoGamesIsInTheRecallOfBoth) {
    AuditReport r = Fixture();
    r.A.Events.clear();
    for (uint64_t n : {7, 8}) {
        RecallGame g;
        g.Number = n;
        g.Complete = true;
        r.A.GameRecall.Add(g);
    }
    r.A.Lifetime[Meter::free_games_played] = 0;  // the game number is the spins: paid and free
    r.A.Lifetime[Meter::games_played] = 7;
    r.A.Log(1797608547, EventCode::aft_in, 1000, "TX-7-IN");
    r.A.Lifetime[Meter::games_played] = 8;
    r.A.Log(1797608600, EventCode::aft_out, 1235, "TX-8-OUT");
    const json::Value doc = json::Parse(FormatJson(r));
    const json::Value& games = doc["games"];
    ASSERT_EQ(games.A.size(), 2u);
    EXPECT_TRUE(games[0]["transfers_before"].A.empty());
    ASSERT_EQ(games[0]["transfers_after"].A.size(), 1u);
    const json::Value& t = games[0]["transfers_after"][0];
    EXPECT_EQ(t["direction"].Str(), "in");
    EXPECT_EQ(t["money"].I64(), 1000);
    EXPECT_EQ(t["id"].Str(), "TX-7-IN");
    EXPECT_EQ(t["time"].Str(), "2026-12-18T15:42:27Z");
    EXPECT_EQ(t["seq"].U64(), r.A.Events[0].Seq);
    ASSERT_EQ(games[1]["transfers_before"].A.size(), 1u);
    EXPECT_EQ(games[1]["transfers_before"][0]["id"].Str(), "TX-7-IN");
    ASSERT_EQ(games[1]["transfers_after"].A.size(), 1u);
    EXPECT_EQ(games[1]["transfers_after"][0]["direction"].Str(), "out");
    EXPECT_EQ(games[1]["transfers_after"][0]["money"].I64(), 1235);
    const std::string text = FormatText(r);
    EXPECT_NE(text.find("transfer after the game: in from the host 100.0, ID TX-7-IN, 2026-12-18T15:42:27Z"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("transfer before the game: in from the host 100.0, ID TX-7-IN"), std::string::npos);
    EXPECT_NE(text.find("transfer after the game: out to the host 123.5, ID TX-8-OUT"), std::string::npos);
}

TEST(AuditJson, NoEventsIsAnEmptyList) {
    AuditReport r = Fixture();
    r.A.Events.clear();
    r.A.Identity = {};
    const json::Value doc = json::Parse(FormatJson(r));
    EXPECT_EQ(doc["events"].K, json::Value::Kind::Array);
    EXPECT_TRUE(doc["events"].A.empty());
    EXPECT_EQ(doc["machine"]["power_up_time"].K, json::Value::Kind::Null);
    EXPECT_EQ(doc["machine"]["version"].Str(), "");
}

// Whatever bytes a string holds, the literal is valid JSON and reads back
// as the same text, bytes that are not UTF-8 as U+FFFD.
TEST(AuditJson, StringsAreEscapedAndMended) {
    const std::string fffd = "\xef\xbf\xbd";
    const struct {
        std::string in, back;
    } cases[] = {
        {"", ""},
        {Nasty(), Nasty()},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"\xff", fffd},                                   // never a UTF-8 byte
        {"\xc3", fffd},                                   // cut short at the end
        {"\xc3(", fffd + "("},                            // a lead without its follower
        {"\x80x", fffd + "x"},                            // a follower without a lead
        {"\xc0\xaf", fffd + fffd},                        // an overlong '/'
        {"\xe0\x80\xaf", fffd + fffd + fffd},             // overlong in three bytes
        {"\xed\xa0\x80", fffd + fffd + fffd},             // a surrogate
        {"\xf4\x90\x80\x80", fffd + fffd + fffd + fffd},  // above U+10FFFF
        {"\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},         // U+10FFFF itself
    };
    for (const auto& c : cases) {
        const std::string literal = JsonString(c.in);
        json::Value v;
        ASSERT_NO_THROW(v = json::Parse(literal)) << literal;
        EXPECT_EQ(v.Str(), c.back) << literal;
        for (unsigned char b : literal) EXPECT_GE(b, 0x20) << literal;
    }
}

TEST(AuditFormat, MoneyAndTime) {
    const struct {
        int64_t tenths;
        const char* text;
    } money[] = {{0, "0.0"}, {5, "0.5"}, {10, "1.0"}, {1234, "123.4"}, {-5, "-0.5"}, {-1234, "-123.4"},
                 {INT64_MIN, "-922337203685477580.8"}, {INT64_MAX, "922337203685477580.7"}};
    for (const auto& c : money) EXPECT_EQ(Money(c.tenths), c.text) << c.tenths;
    EXPECT_EQ(Money(UINT64_MAX), "1844674407370955161.5");

    const struct {
        int64_t seconds;
        const char* text;
    } times[] = {{0, "1970-01-01T00:00:00Z"},
                 {-1, "1969-12-31T23:59:59Z"},
                 {951782400, "2000-02-29T00:00:00Z"},
                 {1797608547, "2026-12-18T15:42:27Z"},
                 {253402300799, "9999-12-31T23:59:59Z"},
                 {253402300800, "@253402300800"}};
    for (const auto& c : times) EXPECT_EQ(UtcTime(c.seconds), c.text) << c.seconds;
}

// The line of the pages that begins with `start` (after the indent).
std::vector<std::string> Fields(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string f; in >> f;) out.push_back(f);
    return out;
}

std::string LineOf(const std::string& text, const std::string& start) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("  " + start, 0) == 0) return line;
    return "";
}

TEST(AuditText, PagesShowMetersSideBySideEventsAndIdentity) {
    const AuditReport r = Fixture();
    const std::string text = FormatText(r);
    // The pages, in order.
    const size_t machine = text.find("== Machine =="), meters = text.find("== Meters =="),
                 events = text.find("== Events =="), identity = text.find("== Identity ==");
    ASSERT_NE(identity, std::string::npos) << text;
    EXPECT_LT(machine, meters);
    EXPECT_LT(meters, events);
    EXPECT_LT(events, identity);

    // Lifetime then period on one line; money in units with one decimal.
    EXPECT_EQ(Fields(LineOf(text, "coin_in ")),
              (std::vector<std::string>{"coin_in", "1844674407370955161.5", "1234567890.1"}));
    for (int i = 0; i < kMeterCount; ++i) {
        const Meter meter = static_cast<Meter>(i);
        const std::string life = IsMoneyMeter(meter) ? Money(r.A.Lifetime[meter]) : std::to_string(r.A.Lifetime[meter]);
        const std::string period = IsMoneyMeter(meter) ? Money(r.A.Period[meter]) : std::to_string(r.A.Period[meter]);
        EXPECT_EQ(Fields(LineOf(text, std::string(MeterName(meter)) + " ")),
                  (std::vector<std::string>{MeterName(meter), life, period}));
    }

    // One event a line: seq, time, game, code, amount (money in units), text.
    using Row = std::vector<std::string>;
    EXPECT_EQ(Fields(LineOf(text, "        41")), (Row{"41", "2026-12-18T15:42:27Z", "0", "power_up", "1.0.0"}));
    EXPECT_EQ(Fields(LineOf(text, "        42")), (Row{"42", "2026-12-18T15:43:20Z", "17", "bill", "100.0"}));
    EXPECT_EQ(Fields(LineOf(text, "        43")),
              (Row{"43", "2026-12-18T15:43:21Z", "17", "period_meter", "432.1", "coin_in"}));
    EXPECT_EQ(Fields(LineOf(text, "        44")),
              (Row{"44", "2026-12-18T15:43:22Z", "18", "save_failed", "disk", "\"full\"\\x0a\\"}));
    EXPECT_EQ(Fields(LineOf(text, "        45")), (Row{"45", "2026-12-18T15:43:23Z", "18", "unknown", "-7"}));

    EXPECT_NE(LineOf(text, "credit ").find("1234.5"), std::string::npos);
    EXPECT_NE(LineOf(text, "denomination ").find("2.0 a credit"), std::string::npos);
    EXPECT_NE(LineOf(text, "game state ").find("40 (attract)"), std::string::npos);
    EXPECT_NE(LineOf(text, "test mode ").find("on"), std::string::npos);
    EXPECT_NE(LineOf(text, "powered up ").find("2026-12-18T15:42:27Z, 3 d 01:01:02 before the reading"),
              std::string::npos)
        << LineOf(text, "powered up ");

    // Nothing a path or a text holds reaches the terminal as a control
    // character: only the line ends are raw.
    for (unsigned char c : text) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c != 0x7f)) << int{c};
    EXPECT_NE(text.find("\\x0a"), std::string::npos);
}

}  // namespace
}  // namespace korvath::audit_tool
