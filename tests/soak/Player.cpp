#include "tests/soak/Player.h"

#include "core/Ids.h"

namespace korvath::soak {

namespace {


// Keys no button listens to: a player leaning on the keyboard.
constexpr uint16_t kOtherKeys[] = {32, 37, 38, 39, 40, 65, 81, 16, 17, 112};

struct Weighted {
    uint16_t Key;
    uint8_t Shift;
    uint32_t Weight;
};

// The buttons and how often a player presses them. Alt with a key is the
// attendant's key switch: Alt+H or Alt+0 opens the service screen, Alt alone
// confirms a payout. Esc (27) is never pressed: it closes the program.
constexpr Weighted kButtons[] = {
    {vkEnter, 0, 300},       // Start
    {vk1, 0, 40}, {vk3, 0, 40}, {vk5, 0, 40}, {vk7, 0, 40}, {vk9, 0, 40},  // lines 1 3 5 7 9
    {vk0, 0, 80},            // bet
    {vkC, 0, 90},            // bill
    {vkH, 0, 25},            // help
    {vkP, 0, 20},            // payout call
    {vkAlt, kShiftAlt, 25},     // attendant: payout confirmed
    {vkH, kShiftAlt, 8},       // attendant: service screen
    {vk0, kShiftAlt, 6},
    {vkEnter, kShiftAlt, 8},  // Alt+Enter: screen mode
};

}  // namespace

Player::Player(uint64_t seed, bool testMode) : state_(seed ^ 0x5EED5EED5EED5EEDull), testMode_(testMode) {}

uint64_t Player::Draw() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint32_t Player::Below(uint32_t n) { return static_cast<uint32_t>(Draw() % n); }

KeyEvent Player::PickKey(int64_t tick) {
    uint32_t total = 0;
    for (const Weighted& w : kButtons) total += w.Weight;
    const uint32_t extra = testMode_ ? 12 : 3;  // F9 does nothing outside test mode
    const uint32_t noise = 15;
    uint32_t r = Below(total + extra + noise);
    if (r < extra) return {tick, vkF9, 0};
    r -= extra;
    if (r < noise) {
        const uint16_t key = kOtherKeys[Below(sizeof kOtherKeys / sizeof kOtherKeys[0])];
        return {tick, key, static_cast<uint8_t>(Below(4) == 0 ? kShiftShift : 0)};
    }
    r -= noise;
    for (const Weighted& w : kButtons) {
        if (r < w.Weight) {
            // Shift held by accident changes nothing for the buttons.
            const uint8_t shift = static_cast<uint8_t>(w.Shift | (Below(50) == 0 ? kShiftShift : 0));
            return {tick, w.Key, shift};
        }
        r -= w.Weight;
    }
    return {tick, vkEnter, 0};
}

std::optional<KeyEvent> Player::Next(int64_t tick) {
    if (tick < due_) return std::nullopt;
    const KeyEvent key = PickKey(tick);
    int64_t gap;
    if (burst_ > 0) {
        --burst_;
        gap = 1 + Below(3);
    } else {
        const uint32_t r = Below(1000);
        if (r < 4) {
            gap = 650 + Below(2400);  // walks away: attract mode, timeouts
        } else if (r < 40) {
            burst_ = 4 + static_cast<int>(Below(30));
            gap = 1;
        } else {
            gap = 1 + Below(6) + (Below(3) == 0 ? Below(70) : 0);
        }
    }
    due_ = tick + gap;
    return key;
}

}  // namespace korvath::soak
