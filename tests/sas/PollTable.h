// Every long poll the machine answers, with the answer of the machine of
// Fixture.h, byte for byte with its CRC, for the tests of the answers and
// of the host over a pseudo-terminal.
#pragma once

namespace korvath::sas::test {

struct PollCase {
    const char* name;
    const char* poll;
    const char* answer;  // empty: no answer
};

// The expected answers were worked out independently of this code.
inline const PollCase kPolls[] = {
    {"disable play", "01 01 51 08", "01"},
    {"enable play", "01 02 CA 3A", "01"},
    {"enable bills", "01 06 EE 7C", "01"},
    {"disable bills", "01 07 67 6D", "01"},
    {"event reporting off", "01 0E 00 CC C0", "01"},
    {"event reporting on is not offered", "01 0E 01 45 D1", ""},
    {"meters 0F", "01 0F", "01 0F 00 00 25 00 34 56 78 90 00 09 87 65 00 05 00 00 00 00 00 00 00 00 43 21 82 4D"},
    {"meter 10", "01 10", "01 10 00 00 25 00 E0 ED"},
    {"meter 11", "01 11", "01 11 34 56 78 90 86 7A"},
    {"meter 12", "01 12", "01 12 00 09 87 65 92 CF"},
    {"meter 13", "01 13", "01 13 00 05 00 00 1A 94"},
    {"meter 14", "01 14", "01 14 00 00 00 00 7B 9D"},
    {"meter 15", "01 15", "01 15 00 00 43 21 BA CA"},
    {"meter 16", "01 16", "01 16 00 00 12 34 75 5A"},
    {"meter 17", "01 17", "01 17 00 00 30 87 A2 C6"},
    {"games since power-up", "01 18", "01 18 00 12 00 05 CB 8D"},
    {"meters 19", "01 19", "01 19 34 56 78 90 00 09 87 65 00 05 00 00 00 00 00 00 00 00 43 21 36 63"},
    {"credits", "01 1A", "01 1A 00 01 23 45 ED BA"},
    {"no handpay", "01 1B", "01 1B 00 00 00 00 00 00 00 00 00 00 09 B6"},
    {"meters 1C", "01 1C", "01 1C 34 56 78 90 00 09 87 65 00 05 00 00 00 00 00 00 00 00 43 21 00 00 12 34 00 00 00 03 00 00 00 07 40 75"},
    {"bill counts", "01 1E", "01 1E 00 00 00 00 00 00 00 00 00 00 00 40 00 00 00 00 00 00 00 00 00 00 00 01 FA C2"},
    {"machine information", "01 1F", "01 1F 4B 56 30 30 31 06 0A 00 00 00 4B 56 30 30 30 31 39 35 30 30 1E 59"},
    {"bills value", "01 20", "01 20 00 00 05 00 02 1A"},
    {"signature seed 0000", "01 21 00 00 5C 45", "01 21 89 21 03 2E"},
    {"signature seed 1234", "01 21 34 12 0D A7", "01 21 D6 46 85 69"},
    {"signature seed FFFF", "01 21 FF FF E4 B5", "01 21 91 6F 28 DE"},
    {"selected meters", "01 2F 05 00 00 00 0C 99 A7 4F", "01 2F 0C 00 00 00 34 56 78 90 0C 00 01 23 45 71 E4"},
    {"selected meters of game 1", "01 2F 04 00 01 05 0B 9B 90", "01 2F 0C 00 01 05 00 00 43 21 0B 00 05 00 00 F5 10"},
    {"selected meters of game 2", "01 2F 03 00 02 05 96 4F", ""},
    {"selected meters with a non-BCD game", "01 2F 03 00 1A 05 C7 14", ""},
    {"selected meters without a code", "01 2F 02 00 00 56 83", ""},
    {"tens", "01 34", "01 34 00 00 00 40 EE BF"},
    {"hundreds", "01 37", "01 37 00 00 00 01 AF F1"},
    {"ones", "01 31", "01 31 00 00 00 00 BE DB"},
    {"last bill", "01 48", "01 48 00 03 00 00 00 40 9D C7"},
    {"games implemented", "01 51", "01 51 00 01 0D D4"},
    {"game selected", "01 55", "01 55 00 01 6C B7"},
    {"version and serial", "01 54", "01 54 0A 36 30 32 4B 56 2D 30 30 34 32 61 D1"},
    {"date and time", "01 7E", "01 7E 12 18 20 26 21 30 45 A7 4A"},
    {"set date and time", "01 7F 01 02 20 27 03 04 05 FF 84", "01"},
    {"set an impossible date", "01 7F 02 30 20 27 03 04 05 17 E3", ""},
    {"set a non-BCD time", "01 7F 01 02 20 27 03 4A 05 89 58", ""},
    {"handpay reset without a handpay", "01 94 75 CB", "01 94 02 F3 07"},
    {"unknown command", "01 2A", ""},
};

}  // namespace korvath::sas::test
