// The meaning of the polls: long polls answered from the latest SasView,
// the host's commands turned into SasCommands, the general poll answered
// from the exception queue. Runs on the link's thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sas/Crc16.h"
#include "sas/Link.h"
#include "sas/SasView.h"

namespace korvath::sas {

// Long polls of a layer above (the cashless transfers): asked first for
// every long poll whose command it claims.
class PollExtension {
public:
    virtual ~PollExtension() = default;
    virtual bool Claims(uint8_t command) const = 0;
    // wallSeconds: the host's clock now (system clock plus the offset).
    virtual std::optional<Answer> LongPoll(const std::vector<uint8_t>& poll, const SasView& view, Time now,
                                           int64_t wallSeconds) = 0;
    // The view the machine published (after each tick).
    virtual void Update(const SasView& view) { (void)view; }
};

struct ResponderSetup {
    uint8_t address = 1;
    std::string serial;       // up to 40 ASCII characters
    RomSignature rom;
    // The system clock in seconds since 1970 (the machine never sets it).
    std::function<int64_t()> wallClock;
};

class Responder final : public PollHandler {
public:
    explicit Responder(ResponderSetup setup);

    void SetExtension(PollExtension* extension) { extension_ = extension; }
    void Update(const SasView& view);
    const SasView& View() const { return view_; }
    SasFeedback TakeFeedback();
    // The host's clock now.
    int64_t HostSeconds() const;

    Answer GeneralPoll(Time now) override;
    std::optional<Answer> LongPoll(const std::vector<uint8_t>& poll, Time now) override;
    void Broadcast(const std::vector<uint8_t>& poll, Time now) override;
    void Acknowledged(Time now) override;
    void Unacknowledged() override;

private:
    std::optional<Answer> Meters(const std::vector<uint8_t>& poll);
    std::optional<Answer> SelectedMeters(const std::vector<uint8_t>& poll);
    std::optional<Answer> SetClock(const std::vector<uint8_t>& poll, bool answer);
    std::optional<Answer> HandpayReset();
    void Issue(SasCommand command);
    bool IssuedSinceView() const { return issued_ > view_.commandsTaken; }

    ResponderSetup setup_;
    PollExtension* extension_ = nullptr;
    SasView view_;
    ExceptionReporter reporter_;
    std::vector<SasCommand> commands_;
    uint64_t issued_ = 0;  // commands issued in all
    std::optional<int64_t> pendingClockOffset_;
    uint64_t clockIssuedAt_ = 0;
    bool resetRequested_ = false;
    uint64_t resetIssuedAt_ = 0;
    bool exceptionOutstanding_ = false;
};

// The value of a meter of long poll 2F in its size on the line, or nothing
// for a code the machine does not keep.
struct MeterValue {
    uint64_t value;
    size_t bytes;
};
std::optional<MeterValue> SelectedMeter(uint8_t code, const SasView& view);

// The face value a bill meter long poll (31 to 45) counts, 0 if none.
uint32_t BillPollFaceValue(uint8_t command);

}  // namespace korvath::sas
