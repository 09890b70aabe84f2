// The window's picture handed to a Wayland compositor in shared-memory
// buffers of our own, attached to the surface of SDL's window; only the rows
// that changed are copied into a buffer. Used where the compositor would
// otherwise get the picture from a GL that rasterizes on the CPU.
//
// Every commit still names the whole surface as damaged. A compositor that
// shows a full-screen surface by direct scan-out (cage on wlroots 0.15) has
// to compose into its own buffers again whenever it cannot scan out (a
// screenshot, a cursor or a pop-up on top); it then repaints only the damage
// of the last commits, as its buffer ages count only the frames it composed,
// and every row not damaged lately shows what its buffers held before (black
// at its start). Damage of changed rows only gave such pictures with black
// bands; whole damage makes any composed frame complete, and costs the
// compositor nothing while it scans out.
#pragma once

#include <memory>
#include <vector>

#include "platform/ScaledPicture.h"

struct wl_display;
struct wl_surface;

namespace korvath {

class WaylandBuffers {
public:
    // Nothing when the display offers no shared memory.
    static std::unique_ptr<WaylandBuffers> Open(wl_display* display, wl_surface* surface);
    ~WaylandBuffers();
    WaylandBuffers(const WaylandBuffers&) = delete;
    WaylandBuffers& operator=(const WaylandBuffers&) = delete;

    // The picture's rows `changed` differ from what was handed over last;
    // they go out in a free buffer (with the rows it missed since it was
    // last used). While the compositor holds every buffer they wait for the
    // next call. False when a buffer cannot be made.
    bool Show(const ScaledPicture& picture, ScaledPicture::Rows changed);
    // Rows wait for a free buffer.
    bool Waiting() const { return !unshown_.Empty(); }

    struct Buffer;
    struct Link;

private:
    WaylandBuffers() = default;
    void Pump();
    Buffer* Free(int width, int height);

    std::unique_ptr<Link> link_;
    std::vector<std::unique_ptr<Buffer>> buffers_;
    ScaledPicture::Rows unshown_;  // changed since the last commit
};

}  // namespace korvath
