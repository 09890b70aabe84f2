// A registered machine and the host's requests for the cashless tests.
#pragma once

#include <string>
#include <vector>

#include "aft/AftMachine.h"
#include "aft/AftState.h"
#include "sas/Bcd.h"
#include "sas/Crc16.h"

namespace korvath::aft::test {

constexpr uint32_t kAsset = 0x12345678;

inline Key TestKey() {
    Key k{};
    for (size_t i = 0; i < k.size(); ++i) k[i] = static_cast<uint8_t>(i + 1);
    return k;
}

inline AftFacts IdleFacts() {
    AftFacts f;
    f.asset = kAsset;
    f.creditCents = 5000;
    f.creditLimitCents = 1000000;
    f.transferLimitCents = 100000;
    f.creditValueCents = 100;
    f.canTransfer = true;
    f.hostNow = {2026, 12, 18, 21, 30, 45};
    return f;
}

inline AftState Registered() {
    AftState s;
    s.registration = {reg::kRegistered, kAsset, TestKey(), 0x11223344};
    return s;
}

// The host's 72 transfer request, written field by field.
struct Request {
    uint8_t code = 0x00;
    uint8_t index = 0x00;
    uint8_t type = 0x00;
    uint64_t cashable = 10000;
    uint64_t restricted = 0;
    uint64_t nonRestricted = 0;
    uint8_t flags = 0;
    uint32_t asset = kAsset;
    Key key = TestKey();
    std::string id = "TX1";
    bool withTail = true;  // receipt data length and the lock timeout
    std::vector<uint8_t> Bytes(uint8_t address = 1) const {
        std::vector<uint8_t> m{address, 0x72, 0, code, index, type};
        sas::AppendBcd(m, cashable, 5);
        sas::AppendBcd(m, restricted, 5);
        sas::AppendBcd(m, nonRestricted, 5);
        m.push_back(flags);
        for (int i = 0; i < 4; ++i) m.push_back(static_cast<uint8_t>(asset >> (8 * i)));
        m.insert(m.end(), key.begin(), key.end());
        m.push_back(static_cast<uint8_t>(id.size()));
        m.insert(m.end(), id.begin(), id.end());
        sas::AppendBcd(m, 0, 4);  // expiration
        m.push_back(0);
        m.push_back(0);  // pool ID
        if (withTail) {
            m.push_back(0);  // no receipt data
            sas::AppendBcd(m, 1000, 2);  // 10 s
        }
        m[2] = static_cast<uint8_t>(m.size() - 3);
        sas::AppendCrc(m);
        return m;
    }
    AftTransfer Transfer() const {
        AftTransfer t;
        t.code = code;
        t.type = type;
        t.cashableCents = cashable;
        t.restrictedCents = restricted;
        t.nonRestrictedCents = nonRestricted;
        t.flags = flags;
        t.asset = asset;
        t.key = key;
        t.id = id;
        return t;
    }
};

inline std::vector<uint8_t> WithCrc(std::vector<uint8_t> m) {
    sas::AppendCrc(m);
    return m;
}

}  // namespace korvath::aft::test
