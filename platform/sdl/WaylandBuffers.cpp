/*
 * Copies picture rows into shared-memory buffers and commits them to the window's surface. Show
 * notes the changed rows for the frame and for each buffer, Pump takes in the compositor's events,
 * Free finds or makes a buffer, and Commit marks it busy until Release clears the flag. Releases
 * arrive on a private queue, so Show and Again must pump it themselves.
 */
#include "platform/sdl/WaylandBuffers.h"

#if defined(KORVATH_WAYLAND)

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstring>

namespace korvath {

namespace {

constexpr size_t kMostBuffers = 3;

}  // namespace

struct WaylandBuffers::Link {
    wl_display* display = nullptr;
    wl_surface* surface = nullptr;
    wl_event_queue* queue = nullptr;
    wl_registry* registry = nullptr;
    wl_shm* shm = nullptr;
    ~Link() {
        if (shm) wl_shm_destroy(shm);
        if (registry) wl_registry_destroy(registry);
        if (queue) wl_event_queue_destroy(queue);
    }
};

struct WaylandBuffers::Buffer {
    wl_buffer* buffer = nullptr;
    uint32_t* pixels = nullptr;
    size_t bytes = 0;
    int width = 0, height = 0;
    bool busy = false;               // the compositor holds it
    RowBands stale;                  // rows it lacks of the picture
    ~Buffer() {
        if (buffer) wl_buffer_destroy(buffer);
        if (pixels) munmap(pixels, bytes);
    }
};

namespace {

// Runs during the roundtrip in Open; data is the address of Link::shm, which stays null if no
// wl_shm is announced.
void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* shm = static_cast<wl_shm**>(data);
    if (!*shm && std::strcmp(interface, wl_shm_interface.name) == 0)
        *shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
}
void GlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry{Global, GlobalRemove};

void Release(void* data, wl_buffer*) { static_cast<WaylandBuffers::Buffer*>(data)->busy = false; }
const wl_buffer_listener kBuffer{Release};

}  // namespace

std::unique_ptr<WaylandBuffers> WaylandBuffers::Open(wl_display* display, wl_surface* surface) {
    if (!display || !surface) return nullptr;
    std::unique_ptr<WaylandBuffers> w(new WaylandBuffers());
    w->link_ = std::make_unique<Link>();
    Link& l = *w->link_;
    l.display = display;
    l.surface = surface;
    // A queue of our own: SDL's dispatching never runs our listeners.
    l.queue = wl_display_create_queue(display);
    // The registry made through the wrapper starts on our queue, so none of its events can land on
    // the default one. The shm, pools and buffers created from it inherit that queue.
    wl_display* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), l.queue);
    l.registry = wl_display_get_registry(wrapped);
    wl_proxy_wrapper_destroy(wrapped);
    wl_registry_add_listener(l.registry, &kRegistry, &l.shm);
    if (wl_display_roundtrip_queue(display, l.queue) < 0 || !l.shm) return nullptr;
    return w;
}

// Members go in reverse order of declaration: buffers_ before link_, so the wl_buffer proxies are
// gone before their queue is destroyed.
WaylandBuffers::~WaylandBuffers() = default;

// Never waits for events: poll has a zero timeout. Preparing a read fails while events are queued,
// hence the dispatch loop, and a prepared read must end in a read or a cancel, or other threads
// reading the display would hang.
void WaylandBuffers::Pump() {
    Link& l = *link_;
    while (wl_display_prepare_read_queue(l.display, l.queue) != 0) wl_display_dispatch_queue_pending(l.display, l.queue);
    wl_display_flush(l.display);
    pollfd p{wl_display_get_fd(l.display), POLLIN, 0};
    if (poll(&p, 1, 0) > 0)
        wl_display_read_events(l.display);
    else
        wl_display_cancel_read(l.display);
    wl_display_dispatch_queue_pending(l.display, l.queue);
}

WaylandBuffers::Buffer* WaylandBuffers::Free(int width, int height) {
    // A new size: the old buffers go (the compositor keeps what it holds).
    if (!buffers_.empty() && (buffers_.front()->width != width || buffers_.front()->height != height)) {
        buffers_.clear();
        // last_ points into buffers_; null makes Again do nothing until the next commit.
        last_ = nullptr;
    }
    for (auto& b : buffers_)
        if (!b->busy) return b.get();
    if (buffers_.size() >= kMostBuffers) return nullptr;
    auto b = std::make_unique<Buffer>();
    b->width = width;
    b->height = height;
    b->bytes = static_cast<size_t>(width) * height * 4;
    const int fd = memfd_create("korvath-picture", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    void* pixels = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(b->bytes)) == 0)
        pixels = mmap(nullptr, b->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    b->pixels = static_cast<uint32_t*>(pixels);
    wl_shm_pool* pool = wl_shm_create_pool(link_->shm, fd, static_cast<int32_t>(b->bytes));
    b->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    // The mapping and the compositor's pool keep the memory alive without this descriptor.
    close(fd);
    wl_buffer_add_listener(b->buffer, &kBuffer, b.get());
    // A new buffer holds no picture yet, so its first use copies every row.
    b->stale = RowBands(0, height);
    buffers_.push_back(std::move(b));
    return buffers_.back().get();
}

bool WaylandBuffers::Show(const ScaledPicture& picture, const RowBands& changed) {
    unshown_.Add(changed);
    // Each buffer collects what it misses. If rows 10 to 20 go out in buffer A and rows 30 to 40
    // then go out in B because A is held, A still lacks 30 to 40 and gets them at its next use.
    for (auto& b : buffers_) b->stale.Add(changed);
    if (unshown_.Empty()) return true;
    Pump();
    const int w = picture.Width(), h = picture.Height();
    Buffer* b = Free(w, h);
    // With three buffers held this is true and unshown_ keeps the rows; with fewer, null means
    // that making one failed, so false.
    if (!b) return buffers_.size() >= kMostBuffers;  // all held: the rows wait
    RowBands copy = b->stale;
    copy.Add(unshown_);
    for (const RowBands::Band& rows : copy)
        std::memcpy(b->pixels + static_cast<size_t>(rows.First) * w, picture.Row(rows.First),
                    static_cast<size_t>(rows.Size()) * w * 4);
    b->stale.Clear();
    Commit(*b);
    unshown_.Clear();
    return true;
}

void WaylandBuffers::Again() {
    // Rows still waiting will bring their own commit through Show.
    if (!last_ || Waiting()) return;
    Pump();
    Commit(*last_);
}

void WaylandBuffers::Commit(Buffer& b) {
    Link& l = *link_;
    b.busy = true;
    last_ = &b;
    wl_surface_attach(l.surface, b.buffer, 0, 0);
    // The whole surface counts as damaged, though only the changed rows
    // were copied: see the header.
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(l.surface)) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION)
        wl_surface_damage_buffer(l.surface, 0, 0, b.width, b.height);
    else
        wl_surface_damage(l.surface, 0, 0, b.width, b.height);
    wl_surface_commit(l.surface);
    // Requests sit in the client's own buffer until flushed, so the frame might otherwise go out
    // late.
    wl_display_flush(l.display);
}

}  // namespace korvath

#endif  // KORVATH_WAYLAND
