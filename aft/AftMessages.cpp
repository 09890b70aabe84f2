#include "aft/AftMessages.h"

#include <algorithm>

#include "sas/Bcd.h"
#include "sas/Crc16.h"

namespace korvath::aft {

namespace {

uint32_t Get32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The data of a variable poll (after its length byte, before its CRC), or
// nothing when the frame is not one.
std::optional<std::vector<uint8_t>> Body(const std::vector<uint8_t>& poll) {
    if (poll.size() < 5 || poll[2] != poll.size() - 5) return std::nullopt;
    return std::vector<uint8_t>(poll.begin() + 3, poll.end() - 2);
}

}  // namespace

Request72 Decode72(const std::vector<uint8_t>& poll) {
    Request72 r;
    std::optional<std::vector<uint8_t>> body = Body(poll);
    auto refuse = [&](uint8_t why) {
        r.kind = Request72::Kind::Refused;
        r.status = why;
        return r;
    };
    if (!body || body->empty()) return refuse(status::kNotValidFunction);
    const std::vector<uint8_t>& b = *body;
    const size_t n = b.size();
    r.transfer.code = b[0];
    if (b[0] == code::kInterrogate) {
        if (n != 2) return refuse(status::kNotValidFunction);
        r.kind = Request72::Kind::Interrogate;
        r.index = b[1];
        return r;
    }
    // code, index, type, 3 x 5 BCD, flags, asset 4, key 20, ID length.
    constexpr size_t kFixed = 1 + 1 + 1 + 15 + 1 + 4 + 20 + 1;
    if (n < kFixed) {
        if (b[0] == code::kCancel) {
            r.kind = Request72::Kind::Cancel;
            return r;
        }
        return refuse(status::kNotValidFunction);
    }
    r.transfer.type = b[2];
    r.transfer.flags = b[18];
    r.transfer.asset = Get32(&b[19]);
    std::copy_n(b.begin() + 23, 20, r.transfer.key.begin());
    const size_t idLength = b[43];
    if (idLength == 0 || idLength > 20) return refuse(status::kIdNotValid);
    size_t at = kFixed;
    if (at + idLength + 4 + 2 > n) return refuse(status::kNotValidFunction);  // a length that lies
    r.transfer.id.assign(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + idLength));
    at += idLength;
    std::optional<uint64_t> cashable = sas::DecodeBcd(&b[3], 5), restricted = sas::DecodeBcd(&b[8], 5),
                            nonRestricted = sas::DecodeBcd(&b[13], 5), expiration = sas::DecodeBcd(&b[at], 4);
    if (!cashable || !restricted || !nonRestricted || !expiration) return refuse(status::kNotValidAmount);
    r.transfer.cashableCents = *cashable;
    r.transfer.restrictedCents = *restricted;
    r.transfer.nonRestrictedCents = *nonRestricted;
    r.transfer.expiration = static_cast<uint32_t>(*expiration);
    at += 4;
    r.transfer.poolId = static_cast<uint16_t>(b[at] | b[at + 1] << 8);
    at += 2;
    if (at < n) {  // receipt data, then the lock timeout
        size_t receipt = b[at++];
        if (at + receipt > n) return refuse(status::kNotValidFunction);
        at += receipt;
        if (at + 2 == n) {
            std::optional<uint64_t> timeout = sas::DecodeBcd(&b[at], 2);
            if (!timeout) return refuse(status::kNotValidAmount);
            r.lockTimeoutMs = static_cast<uint32_t>(*timeout * 10);
            at += 2;
        }
        if (at != n) return refuse(status::kNotValidFunction);
    }
    for (char c : r.transfer.id)
        if (c < 0x20 || c > 0x7E) return refuse(status::kIdNotValid);
    if (b[0] == code::kCancel) {
        r.kind = Request72::Kind::Cancel;
        return r;
    }
    if (b[0] != code::kFullOnly && b[0] != code::kPartialAllowed) return refuse(status::kUnsupportedCode);
    if (b[1] != 0) return refuse(status::kNotValidFunction);  // a transfer is always the current one
    r.kind = Request72::Kind::Transfer;
    return r;
}

std::optional<Request73> Decode73(const std::vector<uint8_t>& poll) {
    std::optional<std::vector<uint8_t>> body = Body(poll);
    if (!body) return std::nullopt;
    const std::vector<uint8_t>& b = *body;
    Request73 r;
    if (b.size() == 1 && b[0] == 0xFF) {
        r.read = true;
        return r;
    }
    if (b.size() != 1 + 4 + 20 + 4) return std::nullopt;
    r.code = b[0];
    r.read = r.code == 0xFF;
    r.asset = Get32(&b[1]);
    std::copy_n(b.begin() + 5, 20, r.key.begin());
    r.posId = Get32(&b[25]);
    return r;
}

std::optional<Request74> Decode74(const std::vector<uint8_t>& poll) {
    if (poll.size() != 8) return std::nullopt;
    Request74 r;
    r.lockCode = poll[2];
    r.condition = poll[3];
    std::optional<uint64_t> timeout = sas::DecodeBcd(&poll[4], 2);
    if (r.lockCode != 0x00 && r.lockCode != 0x80 && r.lockCode != 0xFF) return std::nullopt;
    if (r.lockCode == 0x00 && !timeout) return std::nullopt;
    r.timeoutMs = timeout ? static_cast<uint32_t>(*timeout * 10) : 0;
    return r;
}

std::vector<uint8_t> Answer72(uint8_t address, const std::optional<AftRecord>& record) {
    std::vector<uint8_t> out{address, 0x72, 0};
    if (!record) {
        out.push_back(0x00);
        out.push_back(status::kNoInfo);
    } else {
        const AftRecord& r = *record;
        const AftTransfer& t = r.transfer;
        out.push_back(r.position);
        out.push_back(r.status);
        out.push_back(r.receiptStatus);
        out.push_back(t.type);
        sas::AppendBcd(out, t.cashableCents, 5);
        sas::AppendBcd(out, t.restrictedCents, 5);
        sas::AppendBcd(out, t.nonRestrictedCents, 5);
        out.push_back(t.flags);
        Put32(out, t.asset);
        out.push_back(static_cast<uint8_t>(t.id.size()));
        out.insert(out.end(), t.id.begin(), t.id.end());
        const sas::DateTime& w = r.when;
        sas::AppendBcd(out, static_cast<uint64_t>(w.month) * 1000000 + static_cast<uint64_t>(w.day) * 10000 +
                                static_cast<uint64_t>(w.year), 4);
        sas::AppendBcd(out, static_cast<uint64_t>(w.hour) * 10000 + static_cast<uint64_t>(w.minute) * 100 +
                                static_cast<uint64_t>(w.second), 3);
        sas::AppendBcd(out, t.expiration, 4);
        out.push_back(static_cast<uint8_t>(t.poolId & 0xFF));
        out.push_back(static_cast<uint8_t>(t.poolId >> 8));
        for (uint64_t meter : {r.cumulativeCashable, r.cumulativeRestricted, r.cumulativeNonRestricted}) {
            out.push_back(5);
            sas::AppendBcd(out, meter, 5);
        }
    }
    out[2] = static_cast<uint8_t>(out.size() - 3);
    sas::AppendCrc(out);
    return out;
}

std::vector<uint8_t> Answer73(uint8_t address, const AftRegistration& registration) {
    std::vector<uint8_t> out{address, 0x73, 0x1D, registration.status};
    Put32(out, registration.asset);
    out.insert(out.end(), registration.key.begin(), registration.key.end());
    Put32(out, registration.posId);
    sas::AppendCrc(out);
    return out;
}

Status74 StatusOf(const AftState& state, const AftRegistration& registration, uint8_t lockStatus, const AftFacts& facts) {
    (void)state;
    Status74 s;
    s.asset = facts.asset;
    s.lockStatus = lockStatus;
    const bool registered = registration.status == reg::kRegistered;
    if (registered && facts.canTransfer && facts.creditCents < facts.creditLimitCents) s.availableTransfers |= 0x01;
    if (registered && facts.canTransfer && facts.creditCents > 0) s.availableTransfers |= 0x02;
    if (facts.hostCashoutEnabled) s.hostCashoutStatus |= 0x02;
    s.aftStatus = 0x02 | 0x10 | (registered ? 0x08 : 0x00);  // partial to host, in-house on, registered
    s.cashableCents = facts.creditCents;
    s.transferLimitCents = facts.transferLimitCents;
    return s;
}

std::vector<uint8_t> Answer74(uint8_t address, const Status74& s) {
    std::vector<uint8_t> out{address, 0x74, 0};
    Put32(out, s.asset);
    out.push_back(s.lockStatus);
    out.push_back(s.availableTransfers);
    out.push_back(s.hostCashoutStatus);
    out.push_back(s.aftStatus);
    out.push_back(static_cast<uint8_t>(AftState::kHistory));
    sas::AppendBcd(out, s.cashableCents, 5);
    sas::AppendBcd(out, 0, 5);  // restricted
    sas::AppendBcd(out, 0, 5);  // non-restricted
    sas::AppendBcd(out, s.transferLimitCents, 5);
    sas::AppendBcd(out, 0, 4);  // restricted expiration
    out.push_back(0);           // restricted pool ID
    out.push_back(0);
    out[2] = static_cast<uint8_t>(out.size() - 3);
    sas::AppendCrc(out);
    return out;
}

}  // namespace korvath::aft
