// The machine the link tests talk to: one view with every figure distinct,
// a fixed wall clock, and helpers for hex texts.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "sas/Crc16.h"
#include "sas/Responder.h"
#include "sas/SasView.h"

namespace korvath::sas::test {

// 2026-12-18 21:30:45 UTC.
constexpr int64_t kWallSeconds = 1797629445;

inline std::vector<uint8_t> Hex(const std::string& text) {
    std::vector<uint8_t> out;
    std::istringstream in(text);
    std::string byte;
    while (in >> byte) out.push_back(static_cast<uint8_t>(std::stoul(byte, nullptr, 16)));
    return out;
}

inline std::string ToHex(const std::vector<uint8_t>& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (uint8_t b : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

inline SasView MakeView() {
    SasView v;
    v.ready = true;
    SasMeters& m = v.meters;
    m.coinIn = 1234567890;  // rolls over to 34567890 in four BCD bytes
    m.coinOut = 98765;
    m.drop = 50000;
    m.jackpot = 0;
    m.cancelledCredits = 2500;
    m.handpaidCancelled = 2500;
    m.creditsFromBills = 50000;
    m.gamesPlayed = 4321;
    m.gamesWon = 1234;
    m.gamesLost = 3087;
    m.slotDoorOpened = 3;
    m.powerResets = 7;
    m.gamesSincePowerUp = 12;
    m.gamesSinceDoorClosed = 5;
    m.billsByFaceValue = {{10, 40}, {100, 1}};
    m.billsValue = 500;
    v.credit = 12345;
    v.info.gameId = "KV";
    v.info.additionalId = "001";
    v.info.denominationCode = 0x06;
    v.info.maxBet = 10;
    v.info.paytableId = "KV0001";
    v.info.basePercentage = "9500";
    v.lastBill = {0x00, 10, 40};
    return v;
}

inline RomSignature MakeRom() {
    const std::string body = "123456789";
    return RomSignature(Crc16(reinterpret_cast<const uint8_t*>(body.data()), body.size()), body.size());
}

inline ResponderSetup MakeSetup(const int64_t* wall = nullptr) {
    ResponderSetup s;
    s.address = 1;
    s.serial = "KV-0042";
    s.rom = MakeRom();
    if (wall)
        s.wallClock = [wall] { return *wall; };
    else
        s.wallClock = [] { return kWallSeconds; };
    return s;
}

}  // namespace korvath::sas::test
