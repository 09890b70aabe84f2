// A strict JSON reader for the tests of korvath-audit's output (RFC 8259):
// anything that is not valid JSON, including a raw control character in a
// string or a byte that is not UTF-8, is refused. Numbers are kept as their
// text and read as 64-bit integers on demand.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvath::json {

struct Value {
    enum class Kind { Null, Bool, Number, String, Array, Object } K = Kind::Null;
    bool B = false;
    std::string S;  // a string's bytes (UTF-8), or a number's text
    std::vector<Value> A;
    std::vector<std::pair<std::string, Value>> O;  // in the order written

    const Value& operator[](std::string_view key) const {
        if (K != Kind::Object) throw std::runtime_error("not an object, looking for \"" + std::string(key) + "\"");
        for (const auto& [k, v] : O)
            if (k == key) return v;
        throw std::runtime_error("no key \"" + std::string(key) + "\"");
    }
    const Value& operator[](size_t i) const {
        if (K != Kind::Array || i >= A.size()) throw std::runtime_error("no element " + std::to_string(i));
        return A[i];
    }
    uint64_t U64() const {
        if (K != Kind::Number || S.empty() || S[0] == '-' || S.find_first_of(".eE") != std::string::npos)
            throw std::runtime_error("not an unsigned integer: " + S);
        return std::stoull(S);
    }
    int64_t I64() const {
        if (K != Kind::Number || S.find_first_of(".eE") != std::string::npos)
            throw std::runtime_error("not an integer: " + S);
        return std::stoll(S);
    }
    const std::string& Str() const {
        if (K != Kind::String) throw std::runtime_error("not a string");
        return S;
    }
};

class Reader {
public:
    explicit Reader(std::string_view text) : t_(text) {}

    Value Document() {
        Value v = Parse(0);
        Space();
        if (i_ != t_.size()) Fail("text after the value");
        return v;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error("invalid JSON at byte " + std::to_string(i_) + ": " + what);
    }
    void Space() {
        while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r')) ++i_;
    }
    bool Eat(char c) {
        Space();
        if (i_ < t_.size() && t_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    void Expect(char c) {
        if (!Eat(c)) Fail(std::string("expected '") + c + "'");
    }
    bool Word(std::string_view w) {
        if (t_.substr(i_, w.size()) != w) return false;
        i_ += w.size();
        return true;
    }
    Value Parse(int depth) {
        if (depth > 64) Fail("nested too deeply");
        Space();
        if (i_ >= t_.size()) Fail("unexpected end");
        Value v;
        const char c = t_[i_];
        if (c == '{') {
            ++i_;
            v.K = Value::Kind::Object;
            if (Eat('}')) return v;
            do {
                Space();
                if (i_ >= t_.size() || t_[i_] != '"') Fail("expected a key");
                std::string key = String();
                for (const auto& kv : v.O)
                    if (kv.first == key) Fail("key \"" + key + "\" twice");
                Expect(':');
                v.O.emplace_back(std::move(key), Parse(depth + 1));
            } while (Eat(','));
            Expect('}');
        } else if (c == '[') {
            ++i_;
            v.K = Value::Kind::Array;
            if (Eat(']')) return v;
            do v.A.push_back(Parse(depth + 1));
            while (Eat(','));
            Expect(']');
        } else if (c == '"') {
            v.K = Value::Kind::String;
            v.S = String();
        } else if (Word("true")) {
            v.K = Value::Kind::Bool;
            v.B = true;
        } else if (Word("false")) {
            v.K = Value::Kind::Bool;
        } else if (Word("null")) {
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            v.K = Value::Kind::Number;
            const size_t start = i_;
            if (t_[i_] == '-') ++i_;
            if (i_ >= t_.size() || !Digit(t_[i_])) Fail("a number without digits");
            if (t_[i_] == '0' && i_ + 1 < t_.size() && Digit(t_[i_ + 1])) Fail("a number with a leading zero");
            while (i_ < t_.size() && Digit(t_[i_])) ++i_;
            if (i_ < t_.size() && t_[i_] == '.') {
                ++i_;
                if (i_ >= t_.size() || !Digit(t_[i_])) Fail("no digits after the point");
                while (i_ < t_.size() && Digit(t_[i_])) ++i_;
            }
            v.S = std::string(t_.substr(start, i_ - start));
        } else {
            Fail("unexpected character");
        }
        return v;
    }
    static bool Digit(char c) { return c >= '0' && c <= '9'; }
    static void Utf8(std::string& out, uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xc0 | cp >> 6);
            out += static_cast<char>(0x80 | (cp & 0x3f));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xe0 | cp >> 12);
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3f));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        } else {
            out += static_cast<char>(0xf0 | cp >> 18);
            out += static_cast<char>(0x80 | (cp >> 12 & 0x3f));
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3f));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        }
    }
    uint32_t Hex4() {
        if (i_ + 4 > t_.size()) Fail("a short \\u escape");
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            const char h = t_[i_++];
            v <<= 4;
            if (h >= '0' && h <= '9') v |= h - '0';
            else if (h >= 'a' && h <= 'f') v |= h - 'a' + 10;
            else if (h >= 'A' && h <= 'F') v |= h - 'A' + 10;
            else Fail("a bad hex digit");
        }
        return v;
    }
    std::string String() {
        ++i_;  // the opening quote
        std::string out;
        for (;;) {
            if (i_ >= t_.size()) Fail("an unterminated string");
            const auto c = static_cast<unsigned char>(t_[i_]);
            if (c == '"') {
                ++i_;
                return out;
            }
            if (c < 0x20) Fail("a raw control character in a string");
            if (c == '\\') {
                if (++i_ >= t_.size()) Fail("an unterminated escape");
                const char e = t_[i_++];
                switch (e) {
                    case '"': out += '"'; break;
                    case '\\': out += '\\'; break;
                    case '/': out += '/'; break;
                    case 'b': out += '\b'; break;
                    case 'f': out += '\f'; break;
                    case 'n': out += '\n'; break;
                    case 'r': out += '\r'; break;
                    case 't': out += '\t'; break;
                    case 'u': {
                        uint32_t cp = Hex4();
                        if (cp >= 0xdc00 && cp <= 0xdfff) Fail("a lone low surrogate");
                        if (cp >= 0xd800 && cp <= 0xdbff) {
                            if (!Word("\\u")) Fail("a lone high surrogate");
                            const uint32_t low = Hex4();
                            if (low < 0xdc00 || low > 0xdfff) Fail("a high surrogate without its low one");
                            cp = 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00);
                        }
                        Utf8(out, cp);
                        break;
                    }
                    default: Fail("an unknown escape");
                }
                continue;
            }
            // Raw UTF-8: one well-formed sequence.
            size_t length = c < 0x80 ? 1 : c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3
                                                                : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
            if (length == 0 || i_ + length > t_.size()) Fail("a byte that is not UTF-8");
            uint32_t cp = length == 1 ? c : length == 2 ? (c & 0x1f) : length == 3 ? (c & 0x0f) : (c & 0x07);
            for (size_t k = 1; k < length; ++k) {
                const auto n = static_cast<unsigned char>(t_[i_ + k]);
                if ((n & 0xc0) != 0x80) Fail("a broken UTF-8 sequence");
                cp = cp << 6 | (n & 0x3f);
            }
            const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
            if (cp < least[length] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) Fail("an invalid UTF-8 sequence");
            out.append(t_.substr(i_, length));
            i_ += length;
        }
    }

    std::string_view t_;
    size_t i_ = 0;
};

inline Value Parse(std::string_view text) { return Reader(text).Document(); }

}  // namespace korvath::json
