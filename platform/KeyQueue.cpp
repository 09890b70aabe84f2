// The window's key-downs on their way to the form's key handler.
#include "platform/KeyQueue.h"

#include "core/Ids.h"

namespace korvath {

bool KeyQueue::IsBillKey(uint16_t key) { return key == vkC || key == vkF9; }

void KeyQueue::KeyDown(uint16_t key, uint8_t shift, bool repeat, const Deliver& deliver) {
    if (IsBillKey(key)) {
        if (!repeat) bills_.push_back({key, shift});
        return;
    }
    latched_ = true;
    if (deliver) deliver(key, shift);
}

void KeyQueue::BeforeTick(const Deliver& deliver) {
    if (!latched_ && !bills_.empty()) {
        const Key k = bills_.front();
        bills_.pop_front();
        if (deliver) deliver(k.key, k.shift);
    }
    latched_ = false;
}

}  // namespace korvath
