// The window's key-downs on their way to the form's key handler.
#include "platform/KeyQueue.h"

#include <algorithm>

#include "core/Ids.h"

namespace korvath {

bool KeyQueue::IsBillKey(uint16_t key) { return key == vkC || key == vkF9; }

void KeyQueue::KeyDown(uint16_t key, uint8_t shift, bool repeat, const Deliver& deliver) {
    if (IsBillKey(key)) {
        if (!repeat) keys_.push_back({key, shift});
        return;
    }
    if (!keys_.empty()) {
        keys_.push_back({key, shift});
        return;
    }
    latched_ = true;
    if (deliver) deliver(key, shift);
}

void KeyQueue::BeforeTick(const Deliver& deliver) {
    if (!latched_ && !keys_.empty()) {
        const Key k = keys_.front();
        keys_.pop_front();
        if (deliver) deliver(k.key, k.shift);
    }
    latched_ = false;
}

void KeyQueue::Flush(const Deliver& deliver) {
    while (!keys_.empty()) {
        const Key k = keys_.front();
        keys_.pop_front();
        if (deliver) deliver(k.key, k.shift);
    }
}

size_t KeyQueue::BillsWaiting() const {
    return static_cast<size_t>(std::count_if(keys_.begin(), keys_.end(), [](const Key& k) { return IsBillKey(k.key); }));
}

}  // namespace korvath
