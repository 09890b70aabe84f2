#include "sas/Responder.h"

#include "sas/Bcd.h"
#include "sas/Poll.h"

namespace korvath::sas {

namespace {

constexpr char kSasVersion[] = "602";

void AppendAscii(std::vector<uint8_t>& out, const std::string& text, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : ' ');
}

void Append16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

Answer Finished(std::vector<uint8_t> bytes) {
    AppendCrc(bytes);
    return Answer{std::move(bytes), false};
}

}  // namespace

uint32_t BillPollFaceValue(uint8_t command) {
    switch (command) {
        case 0x31: return 1;
        case 0x32: return 2;
        case 0x33: return 5;
        case 0x34: return 10;
        case 0x35: return 20;
        case 0x36: return 50;
        case 0x37: return 100;
        case 0x38: return 500;
        case 0x39: return 1000;
        case 0x3A: return 200;
        case 0x3B: return 25;
        case 0x3C: return 2000;
        case 0x3E: return 2500;
        case 0x3F: return 5000;
        case 0x40: return 10000;
        case 0x41: return 20000;
        case 0x42: return 25000;
        case 0x43: return 50000;
        case 0x44: return 100000;
        case 0x45: return 250;
        default: return 0;
    }
}

std::optional<MeterValue> SelectedMeter(uint8_t code, const SasView& view) {
    const SasMeters& m = view.meters;
    switch (code) {
        case 0x00: return MeterValue{m.coinIn, 4};
        case 0x01: return MeterValue{m.coinOut, 4};
        case 0x02: return MeterValue{m.jackpot, 4};
        case 0x03: return MeterValue{m.handpaidCancelled, 4};
        case 0x04: return MeterValue{m.cancelledCredits, 4};
        case 0x05: return MeterValue{m.gamesPlayed, 4};
        case 0x06: return MeterValue{m.gamesWon, 4};
        case 0x07: return MeterValue{m.gamesLost, 4};
        case 0x08: return MeterValue{0, 4};  // no coin acceptor
        case 0x0B: return MeterValue{m.creditsFromBills, 4};
        case 0x0C: return MeterValue{view.credit, 4};
        // Counts of bills by face value.
        case 0x40: return MeterValue{m.BillCount(1), 4};
        case 0x41: return MeterValue{m.BillCount(2), 4};
        case 0x42: return MeterValue{m.BillCount(5), 4};
        case 0x43: return MeterValue{m.BillCount(10), 4};
        case 0x44: return MeterValue{m.BillCount(20), 4};
        case 0x45: return MeterValue{m.BillCount(25), 4};
        case 0x46: return MeterValue{m.BillCount(50), 4};
        case 0x47: return MeterValue{m.BillCount(100), 4};
        // In-house cashable transfers, to the machine and to the host.
        case 0xA0: return MeterValue{m.aftCashableInCents, 5};
        case 0xA1: return MeterValue{m.aftCashableInCount, 4};
        case 0xB8: return MeterValue{m.aftCashableOutCents, 5};
        case 0xB9: return MeterValue{m.aftCashableOutCount, 4};
        default: return std::nullopt;
    }
}

Responder::Responder(ResponderSetup setup) : setup_(std::move(setup)) {
    if (setup_.serial.size() > 40) setup_.serial.resize(40);
}

void Responder::Update(const SasView& view) {
    view_ = view;
    reporter_.Update(view_.exceptions);
    if (!IssuedSinceView()) {
        pendingClockOffset_.reset();
        resetRequested_ = false;
    } else {
        if (clockIssuedAt_ <= view_.commandsTaken) pendingClockOffset_.reset();
        if (resetIssuedAt_ <= view_.commandsTaken) resetRequested_ = false;
    }
    if (extension_) extension_->Update(view_);
}

SasFeedback Responder::TakeFeedback() {
    SasFeedback out{std::move(commands_), reporter_.TakeFeedback()};
    commands_.clear();
    return out;
}

int64_t Responder::HostSeconds() const {
    int64_t wall = setup_.wallClock ? setup_.wallClock() : 0;
    return wall + pendingClockOffset_.value_or(view_.clockOffsetSeconds);
}

void Responder::Issue(SasCommand command) {
    commands_.push_back(command);
    ++issued_;
}

Answer Responder::GeneralPoll(Time now) {
    uint8_t code = reporter_.Next(now);
    exceptionOutstanding_ = code != exc::kNone;
    return Answer{{code}, false};
}

void Responder::Acknowledged(Time now) {
    if (exceptionOutstanding_) reporter_.Acknowledged(now);
    exceptionOutstanding_ = false;
}

void Responder::Unacknowledged() {
    exceptionOutstanding_ = false;
    reporter_.Unacknowledged();
}

void Responder::Broadcast(const std::vector<uint8_t>& poll, Time) {
    if (poll[1] == 0x7F) SetClock(poll, false);
}

std::optional<Answer> Responder::LongPoll(const std::vector<uint8_t>& poll, Time now) {
    exceptionOutstanding_ = false;
    const uint8_t a = setup_.address;
    const uint8_t command = poll[1];
    if (!view_.ready) return Answer{{a, 0x00}, true};
    if (extension_ && extension_->Claims(command)) return extension_->LongPoll(poll, view_, now, HostSeconds());
    switch (command) {
        case 0x01: Issue({SasCommandKind::DisablePlay, {}, 0}); return Answer{{a}, false};
        case 0x02: Issue({SasCommandKind::EnablePlay, {}, 0}); return Answer{{a}, false};
        case 0x06: Issue({SasCommandKind::EnableBills, {}, 0}); return Answer{{a}, false};
        case 0x07: Issue({SasCommandKind::DisableBills, {}, 0}); return Answer{{a}, false};
        case 0x0E:
            if (poll[2] != 0x00) return std::nullopt;  // real-time reporting is not offered
            return Answer{{a}, false};
        case 0x21: {
            uint16_t seed = static_cast<uint16_t>(poll[2] | poll[3] << 8);
            std::vector<uint8_t> out{a, 0x21};
            Append16(out, setup_.rom.Sign(seed));
            return Finished(std::move(out));
        }
        case 0x2F: return SelectedMeters(poll);
        case 0x7F: return SetClock(poll, true);
        case 0x94: return HandpayReset();
        case 0x7E: {
            DateTime t = FromEpochSeconds(HostSeconds());
            std::vector<uint8_t> out{a, 0x7E};
            AppendBcd(out, static_cast<uint64_t>(t.month) * 1000000 + static_cast<uint64_t>(t.day) * 10000 +
                               static_cast<uint64_t>(t.year), 4);
            AppendBcd(out, static_cast<uint64_t>(t.hour) * 10000 + static_cast<uint64_t>(t.minute) * 100 +
                               static_cast<uint64_t>(t.second), 3);
            return Finished(std::move(out));
        }
        default: return Meters(poll);
    }
}

std::optional<Answer> Responder::Meters(const std::vector<uint8_t>& poll) {
    const uint8_t command = poll[1];
    const SasMeters& m = view_.meters;
    std::vector<uint8_t> out{setup_.address, command};
    auto put = [&](uint64_t v) { AppendBcd(out, v, 4); };
    switch (command) {
        case 0x0F:
            for (uint64_t v : {m.cancelledCredits, m.coinIn, m.coinOut, m.drop, m.jackpot, m.gamesPlayed}) put(v);
            break;
        case 0x10: put(m.cancelledCredits); break;
        case 0x11: put(m.coinIn); break;
        case 0x12: put(m.coinOut); break;
        case 0x13: put(m.drop); break;
        case 0x14: put(m.jackpot); break;
        case 0x15: put(m.gamesPlayed); break;
        case 0x16: put(m.gamesWon); break;
        case 0x17: put(m.gamesLost); break;
        case 0x18:
            AppendBcd(out, m.gamesSincePowerUp, 2);
            AppendBcd(out, m.gamesSinceDoorClosed, 2);
            break;
        case 0x19:
            for (uint64_t v : {m.coinIn, m.coinOut, m.drop, m.jackpot, m.gamesPlayed}) put(v);
            break;
        case 0x1A: put(view_.credit); break;
        case 0x1B: {
            const SasHandpay& h = view_.handpay;
            if (h.pending) {
                out.push_back(h.progressiveGroup);
                out.push_back(h.level);
                AppendBcd(out, h.amountCents, 5);
                AppendBcd(out, h.partialPayCents, 2);
                out.push_back(h.resetId);
                reporter_.HandpayInfoRead();
            } else {
                out.insert(out.end(), 10, 0x00);
            }
            break;
        }
        case 0x1C:
            for (uint64_t v : {m.coinIn, m.coinOut, m.drop, m.jackpot, m.gamesPlayed, m.gamesWon, m.slotDoorOpened,
                               m.powerResets})
                put(v);
            break;
        case 0x1E:
            for (uint32_t face : {1u, 5u, 10u, 20u, 50u, 100u}) put(m.BillCount(face));
            break;
        case 0x1F: {
            const SasMachineInfo& i = view_.info;
            AppendAscii(out, i.gameId, 2);
            AppendAscii(out, i.additionalId, 3);
            out.push_back(i.denominationCode);
            out.push_back(i.maxBet);
            out.push_back(i.progressiveGroup);
            Append16(out, i.gameOptions);
            AppendAscii(out, i.paytableId, 6);
            AppendAscii(out, i.basePercentage, 4);
            break;
        }
        case 0x20: put(m.billsValue); break;
        case 0x48: {
            const SasLastBill& b = view_.lastBill;
            uint8_t code = b.faceValue ? BillDenominationCode(b.faceValue) : 0;
            AppendBcd(out, b.countryCode, 1);
            AppendBcd(out, code == 0xFF ? 0 : code, 1);
            put(b.faceValue ? b.count : 0);
            break;
        }
        case 0x51: AppendBcd(out, view_.info.gamesImplemented, 2); break;
        case 0x55: AppendBcd(out, view_.info.gameSelected, 2); break;
        case 0x54:
            out.push_back(static_cast<uint8_t>(3 + setup_.serial.size()));
            AppendAscii(out, kSasVersion, 3);
            AppendAscii(out, setup_.serial, setup_.serial.size());
            break;
        default: {
            uint32_t face = BillPollFaceValue(command);
            if (face == 0) return std::nullopt;
            put(m.BillCount(face));
            break;
        }
    }
    return Finished(std::move(out));
}

std::optional<Answer> Responder::SelectedMeters(const std::vector<uint8_t>& poll) {
    // a 2F length game(2B) codes... CRC; length counts the game and the codes.
    const size_t length = poll[2];
    if (length < 3) return std::nullopt;  // a game and at least one code
    std::optional<uint64_t> game = DecodeBcd(&poll[3], 2);
    if (!game || *game > view_.info.gamesImplemented) return std::nullopt;
    std::vector<uint8_t> out{setup_.address, 0x2F, 0, poll[3], poll[4]};
    for (size_t i = 5; i < 3 + length; ++i) {
        std::optional<MeterValue> meter = SelectedMeter(poll[i], view_);
        if (!meter) continue;
        if (out.size() - 3 + 1 + meter->bytes > 255) break;  // the length byte would not hold more
        out.push_back(poll[i]);
        AppendBcd(out, meter->value, meter->bytes);
    }
    out[2] = static_cast<uint8_t>(out.size() - 3);
    return Finished(std::move(out));
}

std::optional<Answer> Responder::SetClock(const std::vector<uint8_t>& poll, bool answer) {
    std::optional<uint64_t> date = DecodeBcd(&poll[2], 4), time = DecodeBcd(&poll[6], 3);
    if (!date || !time) return std::nullopt;
    DateTime t{static_cast<int>(*date % 10000), static_cast<int>(*date / 1000000), static_cast<int>(*date / 10000 % 100),
               static_cast<int>(*time / 10000), static_cast<int>(*time / 100 % 100), static_cast<int>(*time % 100)};
    if (!Valid(t)) return std::nullopt;
    int64_t wall = setup_.wallClock ? setup_.wallClock() : 0;
    int64_t offset = ToEpochSeconds(t) - wall;
    Issue({SasCommandKind::SetClock, t, offset});
    pendingClockOffset_ = offset;
    clockIssuedAt_ = issued_;
    if (!answer) return std::nullopt;
    return Answer{{setup_.address}, false};
}

std::optional<Answer> Responder::HandpayReset() {
    uint8_t code;
    if (!view_.handpay.pending) {
        code = 0x02;  // no handpay pending
    } else if (resetRequested_) {
        code = 0x00;  // already asked of the machine, at its next tick
    } else if (!view_.handpay.resettable) {
        code = 0x01;
    } else {
        Issue({SasCommandKind::ResetHandpay, {}, 0});
        resetRequested_ = true;
        resetIssuedAt_ = issued_;
        code = 0x00;
    }
    return Finished({setup_.address, 0x94, code});
}

}  // namespace korvath::sas
