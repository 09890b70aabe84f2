// The codec of the state file's fields: little-endian numbers, an encoder
// that writes a field list in order and a decoder that reads it back and
// checks every field against what the game can hold. The field lists are
// templates over the two (MachineFields.h, AuditFields.h).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "core/Ids.h"

namespace korvath::statefile {

inline void PutLe(std::vector<uint8_t>& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline uint64_t GetLe(const uint8_t* p, int bytes) {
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
    size_t Left() const { return in_.size() - at_; }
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

// Whether a decoder read the whole payload of `what` ("machine", "audit")
// without a fault; else `error` says what was wrong.
inline bool ReadWhole(const Decoder& d, const char* what, std::string& error) {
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


}  // namespace korvath::statefile
