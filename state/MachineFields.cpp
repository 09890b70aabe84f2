#include "state/MachineFields.h"

#include "bonus/vBonus.h"
#include "features/vHell.h"
#include "reels/vReels.h"
#include "state/FieldCodec.h"
#include "state/StateFile.h"

namespace korvath {

namespace statefile {

std::string CheckTogether(const Machine& m) {
    if (std::string e = CheckReelsGame(m); !e.empty()) return e;
    if (std::string e = CheckBonusGame(m); !e.empty()) return e;
    return CheckSuperWin(m);
}

}  // namespace statefile

using namespace statefile;

std::vector<uint8_t> EncodeMachineState(const Machine& m) {
    std::vector<uint8_t> out;
    out.reserve(400);
    Encoder e(out);
    // The encoder only reads; the field list is shared with the decoder.
    MachineFields(const_cast<Machine&>(m), e);
    return out;
}

size_t MachineStateSize() {
    static const size_t size = EncodeMachineState(Machine{}).size();
    return size;
}

bool DecodeMachineState(std::span<const uint8_t> payload, Machine& m, std::string& error) {
    Machine next = m;
    Decoder d(payload);
    MachineFields(next, d);
    if (!ReadWhole(d, "machine", error)) return false;
    if (std::string e = CheckTogether(next); !e.empty()) {
        error = e;
        return false;
    }
    m = std::move(next);
    return true;
}

}  // namespace korvath
