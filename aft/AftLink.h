// Long polls 72, 73 and 74 on the floor link's thread. The machine
// publishes an AftView after each tick; the link answers from it at once,
// checks a transfer request as the machine will, answers "pending" and
// hands it to the machine, which applies it (AftApply) at the start of its
// next tick and records it; until the machine has published that tick,
// the host's interrogation answers "pending". Install with
// LinkThreadSetup::extension.
#pragma once

#include <mutex>
#include <optional>
#include <vector>

#include "aft/AftMachine.h"
#include "aft/AftMessages.h"
#include "aft/AftState.h"
#include "sas/Responder.h"

namespace korvath::aft {

struct AftView {
    bool ready = false;
    AftState state;
    AftFacts facts;
    uint64_t requestsTaken = 0;  // requests the machine has taken so far
};

class AftLink final : public sas::PollExtension {
public:
    explicit AftLink(uint8_t address) : address_(address) {}

    // The machine's thread.
    void Publish(const AftView& view);
    std::vector<AftRequest> Take();

    // The link's thread.
    bool Claims(uint8_t command) const override { return command == 0x72 || command == 0x73 || command == 0x74; }
    std::optional<sas::Answer> LongPoll(const std::vector<uint8_t>& poll, const sas::SasView& view, sas::Time now,
                                        int64_t hostSeconds) override;

private:
    void Refresh();
    void Issue(AftRequest request);
    bool Outstanding(uint64_t seq) const { return seq > view_.requestsTaken; }
    const AftRegistration& Registration() const;
    uint8_t LockStatus() const;
    std::optional<sas::Answer> Transfer(const std::vector<uint8_t>& poll, int64_t hostSeconds);
    std::optional<sas::Answer> Register(const std::vector<uint8_t>& poll);
    std::optional<sas::Answer> Lock(const std::vector<uint8_t>& poll);
    std::optional<AftRecord> Current() const;
    sas::Answer Done(std::vector<uint8_t> bytes) const { return sas::Answer{std::move(bytes), false}; }

    const uint8_t address_;

    std::mutex mutex_;  // guards the three below
    AftView published_;
    uint64_t publishedSeq_ = 0;
    std::vector<AftRequest> outbox_;

    // The link's thread only.
    AftView view_;
    uint64_t seenSeq_ = 0;
    uint64_t issued_ = 0;
    std::optional<AftRecord> pending_;  // issued, not yet in a published tick
    uint64_t pendingSeq_ = 0;
    std::optional<AftRecord> refusal_;  // refused here, after the last transfer issued
    std::optional<AftRegistration> registration_;
    uint64_t registrationSeq_ = 0;
    std::optional<uint8_t> lock_;
    uint64_t lockSeq_ = 0;
};

}  // namespace korvath::aft
