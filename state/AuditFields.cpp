#include "state/AuditFields.h"

#include "audit/Auditor.h"
#include "state/FieldCodec.h"

namespace korvath {

namespace statefile {

std::string CheckRecallGame(const RecallGame& g) {
    for (const RecallRound& r : g.Rounds)
        for (uint8_t c : r.Cards)
            if (c > 52 && c != kNoCard) return "a recalled card holds " + std::to_string(c) + ", which the game never does";
    for (const RecallPick& p : g.Picks)
        if (p.Object > kEmptyBarrel && p.Object != 255)
            return "a recalled bonus object holds " + std::to_string(p.Object) + ", which the game never does";
    if (g.FreeIndex > g.FreeOf) return "a recalled free game is number " + std::to_string(g.FreeIndex) + " of " +
                                       std::to_string(g.FreeOf) + ", which the recorder never writes";
    return {};
}

}  // namespace statefile

using namespace statefile;

std::vector<uint8_t> EncodeSavedState(const Machine& m, const Audit& a) {
    std::vector<uint8_t> out = EncodeMachineState(m);
    Encoder e(out);
    AuditFields(const_cast<Audit&>(a), e);
    RecallFields(const_cast<Recall&>(a.GameRecall), e);
    BillFields(const_cast<Audit&>(a), e);
    HeldFields(const_cast<Audit&>(a), e);
    FloorFields(const_cast<FloorLinkState&>(a.Floor), e);
    // A machine that never had the transfers on writes its slot as before.
    if (!a.Floor.Aft.empty() || a.Floor.AftSeq != 0) AftFields(const_cast<FloorLinkState&>(a.Floor), e);
    return out;
}

bool DecodeSavedState(std::span<const uint8_t> payload, Machine& m, Audit& a, std::string& error) {
    const size_t machineSize = MachineStateSize();
    if (payload.size() < machineSize) {
        error = "the saved machine is shorter than this version's";
        return false;
    }
    Machine nextMachine = m;
    if (!DecodeMachineState(payload.first(machineSize), nextMachine, error)) return false;
    Audit next;
    Decoder d(payload.subspan(machineSize));
    AuditFields(next, d);
    if (!d.AtEnd()) RecallFields(next.GameRecall, d);
    if (!d.AtEnd()) BillFields(next, d);
    if (!d.AtEnd())
        HeldFields(next, d);
    else
        HoldRunningSeries(nextMachine, next);  // saved before the held term
    if (!d.AtEnd()) FloorFields(next.Floor, d);
    // The transfers' part is there when at least its fixed fields are.
    if (d.Left() >= 2 + 5 * 8 + 1 + 4) AftFields(next.Floor, d);
    if (!ReadWhole(d, "audit", error)) return false;
    if (std::string e = CheckRecallGame(next.GameRecall.Current); !e.empty()) {
        error = e;
        return false;
    }
    m = std::move(nextMachine);
    next.Events = std::move(a.Events);
    next.Bills = std::move(a.Bills);
    next.GameRecall.Games = std::move(a.GameRecall.Games);
    next.Floor.AftHistory = std::move(a.Floor.AftHistory);
    a = std::move(next);
    return true;
}

}  // namespace korvath
