// Auto-repeat told from fast presses by the keyboard's own events. SDL's
// repeat flag guesses on X11: a key released and pressed again within 2 ms
// loses its release and comes out as a repeat, so bills sent faster than
// that would be dropped. SDL turns on the X server's detectable auto-repeat,
// under which a held key sends presses without releases; a press is thus an
// auto-repeat exactly when its key has not been released since its last
// press. The window feeds the raw presses and releases (X keycodes, passed on
// by SDL as system events just before its own key events) and asks, at each
// key-down, what the raw press before it was.
#pragma once

#include <optional>
#include <unordered_set>

namespace korvath {

class RawKeyRepeat {
public:
    void Press(unsigned code) { last_ = !held_.insert(code).second; }
    void Release(unsigned code) { held_.erase(code); }
    // Keys released while the window had no focus never reach it: forget
    // what is held when the focus comes or goes.
    void Forget() {
        held_.clear();
        last_.reset();
    }
    // Whether the raw press noted just before this key-down was an
    // auto-repeat; nothing when no raw press came (another video driver).
    std::optional<bool> TakeRepeat() {
        const std::optional<bool> r = last_;
        last_.reset();
        return r;
    }

private:
    std::unordered_set<unsigned> held_;
    std::optional<bool> last_;
};

}  // namespace korvath
