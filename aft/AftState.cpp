#include "aft/AftState.h"

#include <algorithm>

namespace korvath::aft {

const AftRecord* AftState::Find(const std::string& id) const {
    for (const AftRecord& r : history)
        if (r.transfer.id == id) return &r;
    return nullptr;
}

const AftRecord* AftState::AtPosition(uint8_t position) const {
    for (const AftRecord& r : history)
        if (r.position == position) return &r;
    return nullptr;
}

void AftState::Record(AftRecord record) {
    lastPosition = static_cast<uint8_t>(lastPosition % kHistory + 1);
    record.position = lastPosition;
    history.erase(std::remove_if(history.begin(), history.end(),
                                 [&](const AftRecord& r) { return r.position == record.position; }),
                  history.end());
    history.push_back(record);
    current = record;
}

namespace {

class Writer {
public:
    void U8(uint8_t v) { out.push_back(v); }
    void U16(uint16_t v) { Unsigned(v, 2); }
    void U32(uint32_t v) { Unsigned(v, 4); }
    void U64(uint64_t v) { Unsigned(v, 8); }
    void Bytes(const uint8_t* p, size_t n) { out.insert(out.end(), p, p + n); }
    std::vector<uint8_t> out;

private:
    void Unsigned(uint64_t v, int n) {
        for (int i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
};

class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& in) : in_(in) {}
    bool ok = true;
    uint8_t U8() { return static_cast<uint8_t>(Unsigned(1)); }
    uint16_t U16() { return static_cast<uint16_t>(Unsigned(2)); }
    uint32_t U32() { return static_cast<uint32_t>(Unsigned(4)); }
    uint64_t U64() { return Unsigned(8); }
    void Bytes(uint8_t* p, size_t n) {
        if (!Has(n)) return;
        std::copy_n(in_.begin() + static_cast<long>(at_), n, p);
        at_ += n;
    }
    bool AtEnd() const { return at_ == in_.size(); }

private:
    bool Has(size_t n) {
        if (in_.size() - at_ < n) ok = false;
        return ok;
    }
    uint64_t Unsigned(int n) {
        if (!Has(static_cast<size_t>(n))) return 0;
        uint64_t v = 0;
        for (int i = 0; i < n; ++i) v |= uint64_t{in_[at_++]} << (8 * i);
        return v;
    }
    const std::vector<uint8_t>& in_;
    size_t at_ = 0;
};

constexpr uint8_t kMagic[4] = {'A', 'F', 'T', 'S'};

void Put(Writer& w, const AftRecord& r) {
    w.U8(r.position);
    w.U8(r.status);
    w.U8(r.receiptStatus);
    const AftTransfer& t = r.transfer;
    w.U8(t.code);
    w.U8(t.type);
    w.U64(t.cashableCents);
    w.U64(t.restrictedCents);
    w.U64(t.nonRestrictedCents);
    w.U8(t.flags);
    w.U32(t.asset);
    w.Bytes(t.key.data(), t.key.size());
    w.U8(static_cast<uint8_t>(t.id.size()));
    w.Bytes(reinterpret_cast<const uint8_t*>(t.id.data()), t.id.size());
    w.U32(t.expiration);
    w.U16(t.poolId);
    w.U16(static_cast<uint16_t>(r.when.year));
    for (int v : {r.when.month, r.when.day, r.when.hour, r.when.minute, r.when.second}) w.U8(static_cast<uint8_t>(v));
    w.U64(r.cumulativeCashable);
    w.U64(r.cumulativeRestricted);
    w.U64(r.cumulativeNonRestricted);
}

bool Get(Reader& r, AftRecord& rec) {
    rec.position = r.U8();
    rec.status = r.U8();
    rec.receiptStatus = r.U8();
    AftTransfer& t = rec.transfer;
    t.code = r.U8();
    t.type = r.U8();
    t.cashableCents = r.U64();
    t.restrictedCents = r.U64();
    t.nonRestrictedCents = r.U64();
    t.flags = r.U8();
    t.asset = r.U32();
    r.Bytes(t.key.data(), t.key.size());
    size_t idLength = r.U8();
    if (idLength > 20) return false;
    t.id.resize(idLength);
    r.Bytes(reinterpret_cast<uint8_t*>(t.id.data()), idLength);
    t.expiration = r.U32();
    t.poolId = r.U16();
    rec.when.year = r.U16();
    rec.when.month = r.U8();
    rec.when.day = r.U8();
    rec.when.hour = r.U8();
    rec.when.minute = r.U8();
    rec.when.second = r.U8();
    rec.cumulativeCashable = r.U64();
    rec.cumulativeRestricted = r.U64();
    rec.cumulativeNonRestricted = r.U64();
    return r.ok;
}

}  // namespace

std::vector<uint8_t> AftState::Serialise() const {
    Writer w;
    w.Bytes(kMagic, 4);
    w.U8(kFormatVersion);
    w.U8(registration.status);
    w.U32(registration.asset);
    w.Bytes(registration.key.data(), registration.key.size());
    w.U32(registration.posId);
    w.U64(meters.inCents);
    w.U64(meters.inCount);
    w.U64(meters.outCents);
    w.U64(meters.outCount);
    w.U8(lastPosition);
    w.U8(current ? 1 : 0);
    if (current) Put(w, *current);
    w.U8(static_cast<uint8_t>(history.size()));
    for (const AftRecord& r : history) Put(w, r);
    w.U8(hostCashoutUntilMs != 0 || hostCashoutAgain ? 1 : 0);
    return w.out;
}

std::vector<uint8_t> SerialiseRecord(const AftRecord& record) {
    Writer w;
    Put(w, record);
    return w.out;
}

std::optional<AftRecord> RestoreRecord(const std::vector<uint8_t>& bytes) {
    Reader r(bytes);
    AftRecord record;
    if (!Get(r, record) || !r.AtEnd()) return std::nullopt;
    if (record.position < 1 || record.position > AftState::kHistory) return std::nullopt;
    return record;
}

std::optional<AftState> AftState::Restore(const std::vector<uint8_t>& bytes, std::string* error) {
    auto fail = [error](const char* why) -> std::optional<AftState> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (bytes.size() < 5 || !std::equal(kMagic, kMagic + 4, bytes.begin())) return fail("not a transfer record");
    const uint8_t version = bytes[4];
    if (version != 1 && version != kFormatVersion) return fail("transfer record of an unknown version");
    std::vector<uint8_t> body(bytes.begin() + 5, bytes.end());
    Reader r(body);
    AftState s;
    s.registration.status = r.U8();
    s.registration.asset = r.U32();
    r.Bytes(s.registration.key.data(), s.registration.key.size());
    s.registration.posId = r.U32();
    s.meters.inCents = r.U64();
    s.meters.inCount = r.U64();
    s.meters.outCents = r.U64();
    s.meters.outCount = r.U64();
    s.lastPosition = r.U8();
    uint8_t hasCurrent = r.U8();
    if (hasCurrent > 1) return fail("transfer record with a bad current flag");
    if (hasCurrent) {
        AftRecord c;
        if (!Get(r, c)) return fail("transfer record cut short or with an overlong ID");
        s.current = c;
    }
    size_t count = r.U8();
    if (count > kHistory) return fail("transfer history longer than its capacity");
    for (size_t i = 0; i < count; ++i) {
        AftRecord h;
        if (!Get(r, h)) return fail("transfer record cut short or with an overlong ID");
        if (h.position < 1 || h.position > kHistory) return fail("transfer history with a bad position");
        s.history.push_back(h);
    }
    if (version >= 2) {
        const uint8_t again = r.U8();
        if (again > 1) return fail("transfer record with a bad cash-out flag");
        s.hostCashoutAgain = again == 1;
    }
    if (!r.ok || !r.AtEnd()) return fail("transfer record of the wrong size");
    if (s.lastPosition > kHistory) return fail("transfer history with a bad position");
    return s;
}

}  // namespace korvath::aft
