// The window's key-downs on their way to the form's key handler. The form
// keeps one key per tick (the latch: the last key before a tick wins). A
// bill is money the acceptor has already taken, so a bill key must neither
// be lost under another key nor be repeated by the keyboard, nor overtaken
// by a key pressed after it (the audit key would open the audit screens
// before the bill is credited):
//  - a bill key (C; F9, which the game credits in test mode only) waits in a
//    queue, in order, and reaches the handler just before a tick, one per
//    tick, when no other key has reached the latch since the previous tick;
//  - an auto-repeated key-down of a bill key is dropped (an acceptor never
//    repeats);
//  - every other key reaches the handler at once, auto-repeats included, as
//    without the queue, unless keys are waiting: then it waits behind them
//    and takes its own tick.
// So no key is lost to a bill and no bill to another key, and the keys keep
// their order: a bill that meets another key in the same tick takes the
// next free tick.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

namespace korvath {

class KeyQueue {
public:
    using Deliver = std::function<void(uint16_t key, uint8_t shift)>;

    static bool IsBillKey(uint16_t key);

    // A key-down from the keyboard (`repeat`: the keyboard's auto-repeat).
    void KeyDown(uint16_t key, uint8_t shift, bool repeat, const Deliver& deliver);
    // Called just before every tick: hands over the oldest waiting key when
    // the latch is free.
    void BeforeTick(const Deliver& deliver);
    // Hands over every waiting key at once, in order (while no tick runs to
    // take them one by one: the handler must refuse the bills).
    void Flush(const Deliver& deliver);
    // Keys still waiting for a tick, and the bill keys among them.
    size_t Waiting() const { return keys_.size(); }
    size_t BillsWaiting() const;

private:
    struct Key {
        uint16_t key;
        uint8_t shift;
    };
    std::deque<Key> keys_;
    bool latched_ = false;  // another key has reached the latch since the last tick
};

}  // namespace korvath
