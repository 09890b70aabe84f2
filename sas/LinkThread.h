// The link's own thread: it owns the port, the Link and the Responder, and
// answers from the last view the machine published, never waiting for a
// tick. The machine publishes a view after each tick and takes the host's
// commands and acknowledgements at the start of the next; a mutex guards
// that exchange and nothing else is shared.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "sas/Crc16.h"
#include "sas/Link.h"
#include "sas/Responder.h"
#include "sas/SasConfig.h"
#include "sas/SasView.h"

namespace korvath::sas {

struct LinkThreadSetup {
    SasConfig config;
    RomSignature rom;
    // The system clock in seconds since 1970; the real one when empty.
    std::function<int64_t()> wallClock;
    // Long polls of a layer above; used on the link's thread only, and
    // kept alive by the caller until Stop.
    PollExtension* extension = nullptr;
    LinkTiming timing;
    Duration reopenInterval = std::chrono::milliseconds(500);
};

struct LinkStatus {
    bool portOpen = false;
    std::string portError;        // why the port is not open
    Framing framing = Framing::Bytes;
    bool up = false;
    std::optional<int64_t> lastPollSeconds;  // the host's clock at the last poll of this machine
    LinkCounters counters;
    uint64_t commandsReceived = 0;
    uint64_t portOpens = 0;
};

class LinkThread {
public:
    explicit LinkThread(LinkThreadSetup setup);
    ~LinkThread();
    LinkThread(const LinkThread&) = delete;
    LinkThread& operator=(const LinkThread&) = delete;

    void Start();
    void Stop();  // joins; safe to call twice

    // The machine's thread, after each tick.
    void Publish(const SasView& view);
    // The machine's thread, at the start of a tick: what came since.
    SasFeedback Take();
    LinkStatus Status() const;

private:
    void Run();
    void Wake();

    LinkThreadSetup setup_;
    int wakeFd_ = -1;
    std::thread thread_;
    std::atomic<bool> stop_{false};

    mutable std::mutex mutex_;  // guards what follows
    SasView published_;
    uint64_t publishedSeq_ = 0;
    SasFeedback feedback_;
    LinkStatus status_;
};

}  // namespace korvath::sas
