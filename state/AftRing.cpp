// The transfer ring after the recall ring: one record for each cashless
// transfer.
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "core/Crc32.h"
#include "state/FieldCodec.h"
#include "state/StateFile.h"

namespace korvath {

using namespace statefile;

namespace {

constexpr char kAftMark[4] = {'K', 'V', 'A', 'F'};
constexpr size_t kAftBody = sizeof kAftMark + 8 + 1 + kFloorTransferRecordMax;
static_assert(kAftBody + 4 <= kAftRecordSize);

}  // namespace

size_t AftRecordOffset(uint64_t seq) { return kAftRingOffset + (seq % kAftRingSize) * kAftRecordSize; }

std::vector<uint8_t> MakeAftRecord(const FloorTransfer& t) {
    if (t.Record.size() > kFloorTransferRecordMax) throw std::length_error("a transfer exceeds its record");
    std::vector<uint8_t> r(kAftMark, kAftMark + sizeof kAftMark);
    r.reserve(kAftRecordSize);
    PutLe(r, t.Seq, 8);
    PutLe(r, t.Record.size(), 1);
    r.insert(r.end(), t.Record.begin(), t.Record.end());
    r.resize(kAftBody, 0);
    PutLe(r, Crc32(r.data(), r.size()), 4);
    r.resize(kAftRecordSize, 0);
    return r;
}

bool ReadAftRecord(std::span<const uint8_t> bytes, FloorTransfer& t) {
    if (bytes.size() < kAftBody + 4 || std::memcmp(bytes.data(), kAftMark, sizeof kAftMark) != 0) return false;
    if (Crc32(bytes.data(), kAftBody) != static_cast<uint32_t>(GetLe(bytes.data() + kAftBody, 4))) return false;
    const uint64_t seq = GetLe(bytes.data() + 4, 8);
    const size_t length = static_cast<size_t>(GetLe(bytes.data() + 12, 1));
    if (seq == 0 || length == 0 || length > kFloorTransferRecordMax) return false;
    t.Seq = seq;
    t.Record.assign(reinterpret_cast<const char*>(bytes.data() + 13), length);
    return true;
}

std::vector<FloorTransfer> ReadAftHistory(std::span<const uint8_t> bytes, uint64_t lastSeq) {
    std::vector<FloorTransfer> out;
    const uint64_t first = lastSeq > kFloorTransfersKept ? lastSeq - kFloorTransfersKept + 1 : 1;
    for (uint64_t n = first; n <= lastSeq && lastSeq > 0; ++n) {
        const size_t at = AftRecordOffset(n);
        if (at >= bytes.size()) continue;
        FloorTransfer t;
        if (ReadAftRecord(bytes.subspan(at, std::min(kAftRecordSize, bytes.size() - at)), t) && t.Seq == n)
            out.push_back(std::move(t));
    }
    return out;
}

}  // namespace korvath
