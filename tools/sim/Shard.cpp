#include "tools/sim/Shard.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <type_traits>

#include "core/Sha256.h"
#include "tools/sim/ShardChecks.h"

namespace korvath::sim {

namespace {

const char* RuleText(DoubleRule r) {
    switch (r) {
        case DoubleRule::Never: return "never";
        case DoubleRule::Once: return "once";
        case DoubleRule::Until: return "until";
    }
    return "?";
}

std::string Quote(const std::string& s) {
    std::string q = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') q += '\\';
        if (static_cast<unsigned char>(c) >= 0x20) q += c;
    }
    return q + "\"";
}

// A small reader for the shard files' JSON: objects of objects, strings and
// numbers, flattened to "outer.inner" keys; numbers keep their text. A shard
// nests objects two deep; the reader goes no deeper than kMaxDepth.
constexpr int kMaxDepth = 4;

class FlatJson {
public:
    FlatJson(const std::string& text, const std::string& name) : t_(text), name_(name) {
        Space();
        Object("");
        Space();
        if (i_ != t_.size()) Fail("text after the end");
    }
    const std::map<std::string, std::string>& Values() const { return values_; }

private:
    [[noreturn]] void Fail(const std::string& what) {
        throw ShardError(name_ + " is not a korvath-sim shard file (" + what + " at byte " + std::to_string(i_) +
                         "); give the files that korvath-sim --shard wrote, unchanged");
    }
    void Space() {
        while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\n' || t_[i_] == '\r' || t_[i_] == '\t')) ++i_;
    }
    void Expect(char c) {
        Space();
        if (i_ >= t_.size() || t_[i_] != c) Fail(std::string("expected '") + c + "'");
        ++i_;
    }
    std::string String() {
        Expect('"');
        std::string s;
        while (i_ < t_.size() && t_[i_] != '"') {
            if (t_[i_] == '\\' && i_ + 1 < t_.size()) ++i_;
            s += t_[i_++];
        }
        if (i_ >= t_.size()) Fail("unterminated string");
        ++i_;
        return s;
    }
    void Object(const std::string& prefix, int depth = 1) {
        if (depth > kMaxDepth) Fail("objects nested more than " + std::to_string(kMaxDepth) + " deep");
        Expect('{');
        Space();
        if (i_ < t_.size() && t_[i_] == '}') {
            ++i_;
            return;
        }
        for (;;) {
            const std::string key = prefix + String();
            Expect(':');
            Space();
            if (i_ >= t_.size()) Fail("missing value");
            if (values_.count(key)) Fail("key " + key + " twice");
            if (t_[i_] == '{') {
                Object(key + ".", depth + 1);
            } else if (t_[i_] == '"') {
                values_[key] = String();
            } else {
                const size_t from = i_;
                while (i_ < t_.size() && (std::isdigit(static_cast<unsigned char>(t_[i_])) || t_[i_] == '-' ||
                                          t_[i_] == '.' || t_[i_] == 'e' || t_[i_] == 'E' || t_[i_] == '+'))
                    ++i_;
                if (i_ == from) Fail("unexpected character");
                values_[key] = t_.substr(from, i_ - from);
            }
            Space();
            if (i_ < t_.size() && t_[i_] == ',') {
                ++i_;
                continue;
            }
            Expect('}');
            return;
        }
    }

    const std::string& t_;
    std::string name_;
    size_t i_ = 0;
    std::map<std::string, std::string> values_;
};

// The options that make a run; shards of one run agree on all of them.
std::vector<std::pair<std::string, std::string>> RunOptions(const SimOptions& o) {
    return {
        {"games", std::to_string(o.Games)},
        {"lines", std::to_string(o.Player.Lines)},
        {"bet_per_line", std::to_string(o.Player.BetPerLine)},
        {"double", RuleText(o.Player.Double)},
        {"double_limit", std::to_string(o.Player.DoubleLimit)},
        {"seed", std::to_string(o.Seed)},
        {"machines", std::to_string(LaneCount(o))},
        {"batch_games", std::to_string(o.BatchGames)},
    };
}

std::string Seconds(double seconds) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

// The text the checksum is taken of: everything the file says but the
// checksum, one "name=value" a line in the file's order, each value in the
// form the writer gives it, so that the same figures give the same text.
std::string CanonicalText(const ParSheet& sheet, const SimOptions& options, const ShardOrigin& origin) {
    std::string t = "format=korvath-sim shard " + std::to_string(kShardFormat) + "\n";
    t += "program=" + origin.Program + "\ncomb_sha256=" + origin.CombSha256 + "\n";
    t += "shard=" + std::to_string(options.Shard + 1) + "\nshards=" + std::to_string(options.Shards) + "\n";
    for (const auto& [k, v] : RunOptions(options)) t += "options." + k + "=" + v + "\n";
    t += "seconds=" + Seconds(sheet.Seconds) + "\n";
    ForEachFigure(sheet, [&](const std::string& name, const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, Wide>)
            t += "figures." + name + "=" + WideText(v) + "\n";
        else
            t += "figures." + name + "=" + std::to_string(v) + "\n";
    });
    return t;
}

std::string Checksum(const ParSheet& sheet, const SimOptions& options, const ShardOrigin& origin) {
    const std::string text = CanonicalText(sheet, options, origin);
    return ToHex(Sha256::Of(text.data(), text.size()));
}

}  // namespace

std::string FormatShard(const ParSheet& sheet, const SimOptions& options, const ShardOrigin& origin) {
    std::string j = "{\n";
    j += "  \"format\": \"korvath-sim shard " + std::to_string(kShardFormat) + "\",\n";
    j += "  \"program\": " + Quote(origin.Program) + ",\n";
    j += "  \"comb_sha256\": " + Quote(origin.CombSha256) + ",\n";
    j += "  \"shard\": " + std::to_string(options.Shard + 1) + ",\n";
    j += "  \"shards\": " + std::to_string(options.Shards) + ",\n";
    j += "  \"options\": {";
    bool first = true;
    for (const auto& [k, v] : RunOptions(options)) {
        j += (first ? "" : ", ") + Quote(k) + ": " + (k == "double" ? Quote(v) : v);
        first = false;
    }
    j += "},\n";
    j += "  \"seconds\": " + Seconds(sheet.Seconds) + ",\n";
    j += "  \"figures\": {";
    first = true;
    ForEachFigure(sheet, [&](const std::string& name, const auto& v) {
        j += first ? "\n    " : ",\n    ";
        first = false;
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, Wide>)
            j += Quote(name) + ": " + WideText(v);
        else
            j += Quote(name) + ": " + std::to_string(v);
    });
    j += "\n  },\n";
    j += "  \"checksum\": \"sha256:" + Checksum(sheet, options, origin) + "\"\n}\n";
    return j;
}

ShardFile ParseShard(const std::string& text, const std::string& name) {
    const FlatJson json(text, name);
    const auto& v = json.Values();
    auto get = [&](const std::string& key) -> const std::string& {
        auto it = v.find(key);
        if (it == v.end())
            throw ShardError(name + " is not a complete korvath-sim shard file (\"" + key +
                             "\" is missing); give the files that korvath-sim --shard wrote, unchanged");
        return it->second;
    };
    auto number = [&](const std::string& key, Wide low, Wide high) {
        Wide w = 0;
        if (!ParseWide(get(key), w) || w < low || w > high)
            throw ShardError(name + ": \"" + key + "\" is " + get(key) +
                             ", which no shard file holds; give the files that korvath-sim --shard wrote, unchanged");
        return w;
    };
    const std::string format = get("format");
    if (format == "korvath-sim shard 1")
        throw ShardError(name + " was written by an earlier korvath-sim, whose shard files carry no checksum of "
                                "their figures; play the shards again with this program");
    if (format != "korvath-sim shard " + std::to_string(kShardFormat))
        throw ShardError(name + " is a shard file of another format (\"" + format + "\"); this merge reads \"" +
                         "korvath-sim shard " + std::to_string(kShardFormat) +
                         "\": play the shards again with this program");
    ShardFile f;
    f.Name = name;
    f.Origin.Program = get("program");
    f.Origin.CombSha256 = get("comb_sha256");
    SimOptions& o = f.Options;
    o.Shards = static_cast<int>(number("shards", 1, 100000));
    o.Shard = static_cast<int>(number("shard", 1, o.Shards)) - 1;
    o.Games = static_cast<uint64_t>(number("options.games", 1, Wide{1} << 62));
    o.Player.Lines = static_cast<int32_t>(number("options.lines", 1, 9));
    o.Player.BetPerLine = static_cast<int32_t>(number("options.bet_per_line", 1, 20));
    const std::string rule = get("options.double");
    PolicyOptions p;
    if (!ParseDoubleRule(rule == "until" ? "until:1" : rule, p))
        throw ShardError(name + ": unknown double-up rule \"" + rule + "\"");
    o.Player.Double = p.Double;
    o.Player.DoubleLimit = static_cast<int32_t>(number("options.double_limit", 0, 100000000));
    o.Seed = static_cast<uint32_t>(number("options.seed", 0, 4294967295LL));
    o.Lanes = static_cast<int>(number("options.machines", 1, 100000));
    o.BatchGames = static_cast<uint64_t>(number("options.batch_games", 1, Wide{1} << 62));
    ForEachFigure(f.Sheet, [&](const std::string& figure, auto& field) {
        using T = std::decay_t<decltype(field)>;
        const Wide w = number("figures." + figure, std::is_unsigned_v<T> ? Wide{0} : -(Wide{1} << 126),
                              std::is_same_v<T, Wide> ? (Wide{1} << 126) : Wide(std::numeric_limits<T>::max()));
        field = static_cast<T>(w);
    });
    f.Sheet.Seconds = std::strtod(get("seconds").c_str(), nullptr);
    if (!(f.Sheet.Seconds >= 0 && f.Sheet.Seconds < 1e12))
        throw ShardError(name + ": \"seconds\" is " + get("seconds") +
                         ", which no shard file holds; give the files that korvath-sim --shard wrote, unchanged");
    const std::string part = "shard " + std::to_string(o.Shard + 1) + " of " + std::to_string(o.Shards);
    if (get("checksum") != "sha256:" + Checksum(f.Sheet, f.Options, f.Origin))
        throw ShardError(name + ": the checksum of its figures does not match them: the file was altered or "
                                "damaged after korvath-sim wrote it; play " + part + " again");
    // The shard must hold exactly the games of its machines.
    int first = 0, last = 0;
    ShardLanes(o, first, last);
    uint64_t games = 0;
    for (int lane = first; lane < last; ++lane) games += LaneGames(o, lane);
    if (f.Sheet.PaidGames != games)
        throw ShardError(name + " holds " + std::to_string(f.Sheet.PaidGames) + " paid games, but shard " +
                         std::to_string(o.Shard + 1) + " of " + std::to_string(o.Shards) + " plays " +
                         std::to_string(games) + "; the file is cut short or altered: play that shard again");
    // And its figures agree with each other.
    if (const std::string fault = ShardFiguresFault(f.Sheet, f.Options); !fault.empty())
        throw ShardError(name + ": its figures do not agree (" + fault + "); the file was altered or damaged: play " +
                         part + " again");
    return f;
}

ShardFile MergeShards(const std::vector<ShardFile>& shards) {
    if (shards.empty()) throw ShardError("no shard files given; name every shard file of the run");
    const ShardFile& a = shards.front();
    const auto runA = RunOptions(a.Options);
    for (const ShardFile& b : shards) {
        if (b.Origin.Program != a.Origin.Program)
            throw ShardError(a.Name + " was made by " + a.Origin.Program + " but " + b.Name + " by " +
                             b.Origin.Program + "; play every shard with one program");
        if (b.Origin.CombSha256 != a.Origin.CombSha256)
            throw ShardError(a.Name + " and " + b.Name +
                             " were played with different combination tables (SHA-256 " + a.Origin.CombSha256 +
                             " and " + b.Origin.CombSha256 + "); play every shard with one comb.tab");
        const auto runB = RunOptions(b.Options);
        for (size_t i = 0; i < runA.size(); ++i)
            if (runA[i].second != runB[i].second)
                throw ShardError(a.Name + " and " + b.Name + " are shards of different runs (" + runA[i].first +
                                 " " + runA[i].second + " against " + runB[i].second +
                                 "); merge the shards of one command");
        if (b.Options.Shards != a.Options.Shards)
            throw ShardError(a.Name + " is a shard of " + std::to_string(a.Options.Shards) + " but " + b.Name +
                             " of " + std::to_string(b.Options.Shards) + "; merge the shards of one split");
    }
    const int n = a.Options.Shards;
    std::vector<const ShardFile*> byIndex(n, nullptr);
    for (const ShardFile& b : shards) {
        const ShardFile*& slot = byIndex[b.Options.Shard];
        if (slot)
            throw ShardError("shard " + std::to_string(b.Options.Shard + 1) + " of " + std::to_string(n) +
                             " is given twice (" + slot->Name + " and " + b.Name + "); give each shard once");
        slot = &b;
    }
    std::string missing;
    for (int k = 0; k < n; ++k)
        if (!byIndex[k]) missing += (missing.empty() ? "" : ", ") + std::to_string(k + 1);
    if (!missing.empty())
    {
        const bool several = missing.find(',') != std::string::npos;
        throw ShardError(std::string(several ? "shards " : "shard ") + missing + " of " + std::to_string(n) +
                         (several ? " are" : " is") + " missing; merge needs every shard of the run");
    }
    ShardFile merged;
    merged.Name = "merged";
    merged.Options = a.Options;
    merged.Options.Shard = 0;
    merged.Options.Shards = 1;
    merged.Origin = a.Origin;
    for (const ShardFile* f : byIndex) merged.Sheet.Merge(f->Sheet);  // in machine order
    return merged;
}

}  // namespace korvath::sim
