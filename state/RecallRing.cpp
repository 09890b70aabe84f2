// The recall ring after the event ring: one record for each complete game.
#include <cstring>
#include <stdexcept>

#include "core/Crc32.h"
#include "state/AuditFields.h"
#include "state/FieldCodec.h"
#include "state/StateFile.h"

namespace korvath {

using namespace statefile;

namespace {

constexpr char kRecallMark[4] = {'K', 'V', 'G', 'M'};

}  // namespace

size_t RecallRecordOffset(uint64_t number) {
    return kRecallRingOffset + (number % kRecallRingSize) * kRecallRecordSize;
}

std::vector<uint8_t> MakeRecallRecord(const RecallGame& g) {
    std::vector<uint8_t> r(kRecallMark, kRecallMark + sizeof kRecallMark);
    r.reserve(kRecallRecordSize);
    Encoder e(r);
    RecallGameFields(const_cast<RecallGame&>(g), e);
    if (r.size() + 4 > kRecallRecordSize) throw std::length_error("a recalled game exceeds its record");
    PutLe(r, Crc32(r.data(), r.size()), 4);
    r.resize(kRecallRecordSize, 0);
    return r;
}

bool ReadRecallRecord(std::span<const uint8_t> bytes, RecallGame& g) {
    const size_t body = sizeof kRecallMark + RecallGameSize();
    if (bytes.size() < body + 4 || std::memcmp(bytes.data(), kRecallMark, sizeof kRecallMark) != 0) return false;
    if (Crc32(bytes.data(), body) != static_cast<uint32_t>(GetLe(bytes.data() + body, 4))) return false;
    RecallGame r;
    Decoder d(bytes.subspan(sizeof kRecallMark, body - sizeof kRecallMark));
    RecallGameFields(r, d);
    if (d.Short() || !d.AtEnd() || !d.Error().empty() || !CheckRecallGame(r).empty() || r.Number == 0) return false;
    g = r;
    return true;
}

size_t RecallGameSize() {
    static const size_t size = [] {
        std::vector<uint8_t> out;
        Encoder e(out);
        RecallGame g;
        RecallGameFields(g, e);
        return out.size();
    }();
    return size;
}

std::vector<RecallGame> ReadRecall(std::span<const uint8_t> bytes, uint64_t lastNumber) {
    std::vector<RecallGame> games;
    const uint64_t first = lastNumber > kRecallGames ? lastNumber - kRecallGames + 1 : 1;
    for (uint64_t n = first; n <= lastNumber && lastNumber > 0; ++n) {
        const size_t at = RecallRecordOffset(n);
        if (at >= bytes.size()) continue;
        RecallGame g;
        if (ReadRecallRecord(bytes.subspan(at, std::min(kRecallRecordSize, bytes.size() - at)), g) && g.Number == n &&
            g.Complete)
            games.push_back(g);
    }
    return games;
}

}  // namespace korvath
