// The figures of the audit screens as text: money in currency units with one
// decimal, counts, ratios and UTC times. Plain functions of their numbers,
// so the screens and their tests agree on every character.
#pragma once

#include <cstdint>
#include <string>

namespace korvath {

// Tenths of the currency unit as units with one decimal: 1234 -> "123.4",
// 0 -> "0.0", the largest 64-bit meter in full.
std::string FormatMoney(uint64_t tenths);
// The same for a signed amount: -5 -> "-0.5".
std::string FormatSignedMoney(int64_t tenths);
// A count in full: 1234567890123 -> "1234567890123".
std::string FormatCount(uint64_t n);
// UTC seconds since 1970 as "2026-12-18 15:32:27" (also before 1970).
std::string FormatUtc(int64_t seconds);
// A span of seconds as "3 d 04:05:06", or "04:05:06" under a day; a negative
// span (the clock was set back) as "-" followed by the span.
std::string FormatDuration(int64_t seconds);
// part / whole as a percentage with one decimal, "95.3 %"; "-" when whole is 0.
std::string FormatPercent(uint64_t part, uint64_t whole);
// How often an event comes: games / events as "1 in 123.4"; "-" without events.
std::string FormatOneIn(uint64_t games, uint64_t events);
// sum / count with one decimal ("12.5"), for averages in credits; "-" when
// count is 0. With `money`, sum is tenths and the average is in units.
std::string FormatAverage(uint64_t sum, uint64_t count, bool money = false);

// The floor link as the machine last saw it, in two lines: where it is
// ("SAS address 1 on /dev/ttyS0, bytes framing") and how it is ("up; last
// poll 2026-12-18 15:32:27; 3 host commands"). "off" and an empty second
// line for a machine without a link.
struct FloorLinkState;
std::string FloorLinkWhere(const FloorLinkState& f);
std::string FloorLinkHow(const FloorLinkState& f);
// The cashless transfers: "off", or the registration and the transfers'
// meters ("registered, POS ID 7; in 100.00 (1), out 40.00 (1)").
std::string FloorTransfersText(const FloorLinkState& f);

// `text` right-aligned in `width` characters (longer text is kept whole).
std::string PadLeft(const std::string& text, size_t width);

}  // namespace korvath
