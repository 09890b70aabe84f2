// What the window shows: a copy of the last frame handed to the display, so
// that a frame equal to it is not converted, uploaded and presented again,
// and a changed one only in the rows that changed.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Platform.h"

namespace korvath {

class ShownFrame {
public:
    struct Rows {
        int First = 0;  // the first changed row
        int End = 0;    // one past the last changed row; First == End: none
        bool Empty() const { return First == End; }
    };

    ShownFrame() : shown_(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0) {}

    // The rows of `pixels` (640x480 RGB565) that differ from the frame shown
    // last, every row after Forget; the frame becomes the one shown.
    Rows Take(const uint16_t* pixels);

    // The display's copy is lost or stale (a new window size, an exposed
    // window): the next frame counts as changed throughout.
    void Forget() { known_ = false; }

    // The frame taken last (640x480 RGB565).
    const uint16_t* Pixels() const { return shown_.data(); }

private:
    std::vector<uint16_t> shown_;
    bool known_ = false;
};

}  // namespace korvath
