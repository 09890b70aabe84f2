// The cabinet's numbers with names: the state codes of GameState, the sounds
// of the sound list, the virtual-key codes of the keys the cabinet knows, and
// the accounting start values. Each is defined here and nowhere else.
#pragma once

#include <cstdint>

namespace korvath {

// ---- state codes of GameState ------------------------------------------------
enum : uint8_t {
    gsIdle = 1,
    gsSpin = 2,
    gsWinShow = 3,
    gsWinWait = 4,
    gsCollect = 5,
    gsBonusScatter = 6,
    gsFreeScatter = 7,
    gsFreeGamesEnd = 8,
    gsCardDeal = 10,
    gsCardChoice = 11,
    gsCardReveal = 12,
    gsCardWin = 13,
    gsCardLose = 14,
    gsCardDraw = 15,
    gsCardReplace = 16,
    gsBonusIntro = 20,
    gsBonusPick = 21,
    gsBonusOpen = 22,
    gsBonusMultPick = 23,
    gsBonusMultOpen = 24,
    gsBonusMultWin = 25,
    gsBonusMultLose = 26,
    gsSuperWin = 30,
    gsSuperWinDigit = 31,
    gsAttract = 40,
    gsHelp = 50,
    gsPayout = 60,
    gsService = 100,
};

// Every state code above, in increasing order.
inline constexpr uint8_t kGameStateCodes[] = {
    gsIdle,        gsSpin,        gsWinShow,       gsWinWait,       gsCollect,      gsBonusScatter, gsFreeScatter,
    gsFreeGamesEnd, gsCardDeal,   gsCardChoice,    gsCardReveal,    gsCardWin,      gsCardLose,     gsCardDraw,
    gsCardReplace, gsBonusIntro,  gsBonusPick,     gsBonusOpen,     gsBonusMultPick, gsBonusMultOpen, gsBonusMultWin,
    gsBonusMultLose, gsSuperWin,  gsSuperWinDigit, gsAttract,       gsHelp,         gsPayout,       gsService,
};

// Whether code is one of the state codes of GameState.
constexpr bool IsGameStateCode(uint8_t code) {
    for (uint8_t c : kGameStateCodes)
        if (c == code) return true;
    return false;
}

// The states of the double-up, of the bonus game and of the super win.
constexpr bool InDoubleUp(uint8_t s) { return s >= gsCardDeal && s <= gsCardReplace; }
constexpr bool InBonusGame(uint8_t s) { return s >= gsBonusIntro && s <= gsBonusMultLose; }
constexpr bool InSuperWin(uint8_t s) { return s == gsSuperWin || s == gsSuperWinDigit; }
// A tick from `was` to `is` started a spin, paid or free: it left the idle
// state for the spin or for the super win (which does not spin the reels).
constexpr bool IsSpinStart(uint8_t was, uint8_t is) { return was == gsIdle && (is == gsSpin || is == gsSuperWin); }

// ---- sounds, by index in the sound list (named as in the catalogue) -----------
enum : int {
    sndReelsStart = 0,   // reels_start
    sndStop = 1,         // stop: a reel comes to rest
    sndWinStop = 2,      // winstop
    sndWinTada = 3,      // wintada
    sndBet = 4,          // bet
    sndBetDown = 5,      // betdown
    sndLine = 6,         // line: 6 to 10, one per won line shown
    sndPokerEnter = 11,  // PokerEnter: looped through the whole double-up
    sndTic = 12,         // Tic: a count step
    sndKarta = 13,       // karta: a card turned
    sndWinCard = 14,     // wincard
    sndChert = 15,       // chert: the devil's remark
    sndBonusFon = 16,    // bonus-fon: looped through the whole bonus game
    sndBill = 17,        // bill: a bill accepted
    sndBochka = 18,      // bochka: the barrels appear
    sndBochka2 = 19,     // bochka2: a barrel opened
    sndBonusEnd = 20,    // bonusend
    sndSliv = 21,        // sliv: looped while the attendant is called
    sndRandom = 22,      // RandomSounds: 22 to 33, now and then while idle
    sndCrazyFon = 34,    // crazyFon: looped through the whole super win
    sndCrazyStart = 35,  // crazyStart: a super-win digit revealed
};
inline constexpr int kRandomSoundCount = 12;

// ---- virtual-key codes and the shift byte ------------------------------------
enum : uint16_t {
    vkEnter = 13,
    vkAlt = 18,
    vkEsc = 27,
    vk0 = 48,
    vk1 = 49,
    vk3 = 51,
    vk5 = 53,
    vk7 = 55,
    vk9 = 57,
    vkC = 67,
    vkH = 72,
    vkP = 80,
    vkF2 = 113,  // the audit key switch
    vkF9 = 120,
};
inline constexpr uint8_t kShiftShift = 0x01;
inline constexpr uint8_t kShiftAlt = 0x02;
inline constexpr uint8_t kShiftCtrl = 0x04;

// ---- accounting start values (money, tenths) ------------------------------------
inline constexpr int32_t kStartTotalIn = 100000;
inline constexpr int32_t kStartTotalOut = 90000;
inline constexpr int32_t kStartStore = 1000;
inline constexpr int32_t kStartWin = 1000;  // credits: the start win collected at power-up

// ---- bills and the credit --------------------------------------------------------
// Money (tenths) of one currency unit of a bill.
inline constexpr int32_t kMoneyPerBillUnit = 10;
// The test bill (F9 in test mode), in currency units, and as money.
inline constexpr int32_t kTestBill = 100;
inline constexpr int32_t kTestBillMoney = kTestBill * kMoneyPerBillUnit;
// A credit above this is cleared whole by the frame loop.
inline constexpr int32_t kCreditLimit = 10000000;

}  // namespace korvath
