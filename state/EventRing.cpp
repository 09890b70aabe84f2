// The event ring after the slots: one record for each event of the log.
#include <cstring>

#include "core/Crc32.h"
#include "state/FieldCodec.h"
#include "state/StateFile.h"

namespace korvath {

using namespace statefile;

namespace {

constexpr char kEventMark[4] = {'K', 'V', 'E', 'V'};

}  // namespace

size_t EventRecordOffset(uint64_t seq) { return kEventRingOffset + (seq % kEventRingSize) * kEventRecordSize; }

std::vector<uint8_t> MakeEventRecord(const AuditEvent& e) {
    std::vector<uint8_t> r(kEventMark, kEventMark + sizeof kEventMark);
    r.reserve(kEventRecordSize);
    PutLe(r, e.Seq, 8);
    PutLe(r, static_cast<uint64_t>(e.Time), 8);
    PutLe(r, e.Game, 8);
    PutLe(r, static_cast<uint16_t>(e.Code), 2);
    PutLe(r, static_cast<uint64_t>(e.Amount), 8);
    const size_t n = std::min(e.Text.size(), kEventTextSize);
    PutLe(r, n, 1);
    r.insert(r.end(), e.Text.begin(), e.Text.begin() + static_cast<std::ptrdiff_t>(n));
    r.resize(4 + 8 + 8 + 8 + 2 + 8 + 1 + kEventTextSize, 0);
    PutLe(r, Crc32(r.data(), r.size()), 4);
    r.resize(kEventRecordSize, 0);
    return r;
}

bool ReadEventRecord(std::span<const uint8_t> bytes, AuditEvent& e) {
    constexpr size_t kBody = 4 + 8 + 8 + 8 + 2 + 8 + 1 + kEventTextSize;
    if (bytes.size() < kBody + 4 || std::memcmp(bytes.data(), kEventMark, sizeof kEventMark) != 0) return false;
    if (Crc32(bytes.data(), kBody) != static_cast<uint32_t>(GetLe(bytes.data() + kBody, 4))) return false;
    const uint8_t* p = bytes.data() + 4;
    AuditEvent r;
    r.Seq = GetLe(p, 8);
    r.Time = static_cast<int64_t>(GetLe(p + 8, 8));
    r.Game = GetLe(p + 16, 8);
    const uint16_t code = static_cast<uint16_t>(GetLe(p + 24, 2));
    r.Amount = static_cast<int64_t>(GetLe(p + 26, 8));
    const size_t n = p[34];
    if (!IsEventCode(code) || n > kEventTextSize || r.Seq == 0) return false;
    r.Code = static_cast<EventCode>(code);
    r.Text.assign(reinterpret_cast<const char*>(p + 35), n);
    e = std::move(r);
    return true;
}

std::vector<AuditEvent> ReadEventLog(std::span<const uint8_t> bytes, uint64_t lastSeq) {
    std::vector<AuditEvent> events;
    const uint64_t first = lastSeq > kEventLogSize ? lastSeq - kEventLogSize + 1 : 1;
    for (uint64_t seq = first; seq <= lastSeq && lastSeq > 0; ++seq) {
        const size_t at = EventRecordOffset(seq);
        if (at >= bytes.size()) continue;
        AuditEvent e;
        if (ReadEventRecord(bytes.subspan(at, std::min(kEventRecordSize, bytes.size() - at)), e) && e.Seq == seq)
            events.push_back(std::move(e));
    }
    return events;
}

}  // namespace korvath
