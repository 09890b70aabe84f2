// The floor link as a host drives it: bytes from the line (plain, with the
// wakeup bit, or as a marking port delivers them) into the link, the polls
// answered by the responder and the cashless transfers, and the machine's
// side taking and applying the transfer requests between bursts, as its
// ticks do.
//
// The input: a first byte of settings (bit 0 uart framing, bit 1 already
// registered, bit 2 host cash-out on), then operations:
//   00-BF  the next (op & 1F) + 1 bytes arrive; bit 6: raw from a marking
//          port (through the decoder), else as bytes, the first one with
//          the wakeup bit when bit 5 is set;
//   C0-FF  (op & 3F) x 3 ms pass, then the machine ticks.
// Checked: every answer of three bytes or more carries a right CRC; the
// credit moves only by whole transfers, never below nothing or over the
// credit limit, and the meters account for every cent of it; no
// transaction ID is twice in the history; the saved transfer state reads
// back as it was written.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "aft/AftLink.h"
#include "aft/AftMachine.h"
#include "aft/AftState.h"
#include "sas/Crc16.h"
#include "sas/Framer.h"
#include "sas/Link.h"
#include "sas/Responder.h"
#include "sas/SasView.h"

namespace {

using namespace korvath;

void Require(bool ok) {
    if (!ok) std::abort();
}

constexpr uint32_t kAsset = 0x01020304;
constexpr uint64_t kStartCredit = 5000;

aft::AftFacts Facts(bool hostCashout) {
    aft::AftFacts f;
    f.asset = kAsset;
    f.creditCents = kStartCredit;
    f.creditLimitCents = 1000000;
    f.transferLimitCents = 100000;
    f.creditValueCents = 100;
    f.canTransfer = true;
    f.hostCashoutEnabled = hostCashout;
    f.hostNow = {2026, 12, 18, 21, 30, 45};
    return f;
}

void CheckAnswers(const std::vector<sas::TxMessage>& out) {
    for (const sas::TxMessage& m : out)
        if (m.bytes.size() >= 3) Require(sas::Crc16(m.bytes) == 0);
}

// The machine's side of the transfers, as the floor link runs it at the
// start of each tick.
struct MachineSide {
    aft::AftState state;
    aft::AftFacts facts;
    uint64_t taken = 0;

    void Apply(const aft::AftEffect& e) {
        const int64_t credit = static_cast<int64_t>(facts.creditCents) + e.creditChangeCents;
        Require(credit >= 0);
        Require(static_cast<uint64_t>(credit) <= facts.creditLimitCents);
        if (e.creditChangeCents != 0) Require(e.transfer.has_value());
        facts.creditCents = static_cast<uint64_t>(credit);
    }

    void Tick(aft::AftLink& link, uint64_t nowMs) {
        facts.nowMs = nowMs;
        for (const aft::AftRequest& r : link.Take()) {
            Apply(aft::AftApply(state, r, facts));
            ++taken;
        }
        Apply(aft::AftAdvance(state, facts));
        link.Publish({true, state, facts, taken});

        Require(state.history.size() <= aft::AftState::kHistory);
        std::set<std::string> ids;
        for (const aft::AftRecord& r : state.history) Require(ids.insert(r.transfer.id).second);
        Require(kStartCredit + state.meters.inCents - state.meters.outCents == facts.creditCents);

        const std::vector<uint8_t> saved = state.Serialise();
        const std::optional<aft::AftState> back = aft::AftState::Restore(saved);
        Require(back.has_value());
        Require(back->Serialise() == saved);
        Require(back->history == state.history && back->registration == state.registration &&
                back->meters == state.meters);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t settings = data[0];
    const sas::Framing framing = (settings & 1) ? sas::Framing::Uart : sas::Framing::Bytes;

    MachineSide machine;
    machine.facts = Facts((settings & 4) != 0);
    if (settings & 2) {
        aft::Key key{};
        for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(0x10 + i);
        machine.state.registration = {aft::reg::kRegistered, kAsset, key, 0x11223344};
    }

    sas::ResponderSetup setup;
    setup.address = 1;
    setup.serial = "KV-0042";
    setup.wallClock = [] { return int64_t{1797629445}; };
    sas::Responder responder(setup);
    aft::AftLink aftLink(1);
    responder.SetExtension(&aftLink);
    sas::SasView view;
    view.ready = true;
    view.credit = static_cast<int64_t>(kStartCredit / 10);
    responder.Update(view);
    aftLink.Publish({true, machine.state, machine.facts, 0});

    sas::Time now{};
    sas::Link link(1, framing, responder, now);
    sas::ParmrkDecoder decoder;
    std::vector<sas::TxMessage> out;
    std::vector<sas::RxByte> rx;

    size_t i = 1;
    while (i < size) {
        const uint8_t op = data[i++];
        out.clear();
        if (op >= 0xC0) {
            now += std::chrono::milliseconds((op & 0x3F) * 3);
            link.Advance(now, out);
            CheckAnswers(out);
            machine.Tick(aftLink, static_cast<uint64_t>(
                                      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count()));
            view.credit = static_cast<int64_t>(machine.facts.creditCents / 10);
            view.meters.aftCashableInCents = machine.state.meters.inCents;
            view.meters.aftCashableOutCents = machine.state.meters.outCents;
            responder.Update(view);
            (void)responder.TakeFeedback();
            continue;
        }
        const size_t n = std::min<size_t>((op & 0x1F) + 1, size - i);
        rx.clear();
        if (op & 0x40) {
            decoder.Push(data + i, n, rx);
        } else {
            for (size_t k = 0; k < n; ++k) rx.push_back({data[i + k], k == 0 && (op & 0x20) != 0});
        }
        i += n;
        link.Receive(rx.data(), rx.size(), now, out);
        CheckAnswers(out);
    }
    return 0;
}
