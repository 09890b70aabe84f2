// The window's picture handed to a Wayland compositor in shared-memory
// buffers of our own, attached to the surface of SDL's window; only the rows
// that changed are copied into a buffer (a few runs of them), and each frame
// is one commit. Used where the compositor would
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
//
// And a frame that changed nothing still commits the buffer shown last
// (Again): cage composes such a frame at once with the damage it has at that
// moment, so a screen whose client commits only a few times a second gave a
// screenshot of its stale buffers for many seconds (up to fourteen captures
// in a row at two a second), and so would any frame it composed for a
// cursor or a pop-up. A commit each tick keeps the damage fresh; it costs a
// few system calls here, and the compositor a scan-out. (Through Xwayland
// the window does the same by an X copy onto itself: SdlPlatform.)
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
    // last used), one commit. While the compositor holds every buffer they
    // wait for the next call. False when a buffer cannot be made.
    bool Show(const ScaledPicture& picture, const RowBands& changed);
    // Rows wait for a free buffer.
    bool Waiting() const { return !unshown_.Empty(); }
    // A frame that changed nothing: the buffer shown last is committed
    // again, whole, without a copy (see above why).
    void Again();

    struct Buffer;
    struct Link;

private:
    WaylandBuffers() = default;
    void Pump();
    void Commit(Buffer& b);
    Buffer* Free(int width, int height);

    std::unique_ptr<Link> link_;
    Buffer* last_ = nullptr;  // committed last
    std::vector<std::unique_ptr<Buffer>> buffers_;
    RowBands unshown_;  // changed since the last commit
};

}  // namespace korvath
