#include "sas/LinkThread.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

#include "sas/SerialPort.h"

namespace korvath::sas {

namespace {
int64_t SystemSeconds() { return static_cast<int64_t>(::time(nullptr)); }

void Append(SasFeedback& into, SasFeedback&& from) {
    into.commands.insert(into.commands.end(), from.commands.begin(), from.commands.end());
    into.exceptions.acknowledged.insert(into.exceptions.acknowledged.end(), from.exceptions.acknowledged.begin(),
                                        from.exceptions.acknowledged.end());
    into.exceptions.handpayInfoRead = into.exceptions.handpayInfoRead || from.exceptions.handpayInfoRead;
}
}  // namespace

LinkThread::LinkThread(LinkThreadSetup setup) : setup_(std::move(setup)) {
    if (!setup_.wallClock) setup_.wallClock = SystemSeconds;
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

LinkThread::~LinkThread() {
    Stop();
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

void LinkThread::Start() {
    if (thread_.joinable()) return;
    stop_ = false;
    thread_ = std::thread([this] { Run(); });
}

void LinkThread::Stop() {
    if (!thread_.joinable()) return;
    stop_ = true;
    Wake();
    thread_.join();
}

void LinkThread::Wake() {
    uint64_t one = 1;
    if (wakeFd_ >= 0) (void)!::write(wakeFd_, &one, sizeof one);
}

void LinkThread::Publish(const SasView& view) {
    {
        std::lock_guard lock(mutex_);
        published_ = view;
        published_.ready = true;
        ++publishedSeq_;
    }
    Wake();
}

SasFeedback LinkThread::Take() {
    std::lock_guard lock(mutex_);
    SasFeedback out = std::move(feedback_);
    feedback_ = {};
    return out;
}

LinkStatus LinkThread::Status() const {
    std::lock_guard lock(mutex_);
    return status_;
}

void LinkThread::Run() {
    Responder responder({setup_.config.address, setup_.config.serial, setup_.rom, setup_.wallClock});
    responder.SetExtension(setup_.extension);
    std::unique_ptr<SerialPort> port;
    std::optional<Link> link;
    std::string portError;
    uint64_t seenSeq = 0, opens = 0, commands = 0;
    std::optional<int64_t> lastPollSeconds;
    Time nextOpen = Clock::now();
    std::vector<RxByte> rx;
    std::vector<TxMessage> tx;

    auto dropPort = [&](Time now) {
        if (link) link->PortLost(now);
        link.reset();
        port.reset();
        portError = "the port went away";
        nextOpen = now + setup_.reopenInterval;
    };
    // What the polls asked of the game, handed over to it (Take).
    auto handOver = [&] {
        SasFeedback fb = responder.TakeFeedback();
        commands += fb.commands.size();
        std::lock_guard lock(mutex_);
        Append(feedback_, std::move(fb));
        status_.commandsReceived = commands;
    };
    auto send = [&](Time now) {
        for (const TxMessage& m : tx) {
            if (port && !port->Write(m)) {
                dropPort(now);
                break;
            }
        }
        tx.clear();
    };

    while (!stop_) {
        Time now = Clock::now();
        if (!port && now >= nextOpen) {
            std::string error;
            port = SerialPort::Open(setup_.config.port, setup_.config.framing, error);
            if (port) {
                link.emplace(setup_.config.address, port->GetFraming(), responder, now, setup_.timing);
                portError.clear();
                ++opens;
            } else {
                portError = error;
                nextOpen = now + setup_.reopenInterval;
            }
        }
        {
            std::lock_guard lock(mutex_);
            if (publishedSeq_ != seenSeq) {
                seenSeq = publishedSeq_;
                responder.Update(published_);
            }
        }
        Time deadline = port ? link->Deadline() : nextOpen;
        int timeoutMs = static_cast<int>(std::clamp<int64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1, 0, 100));
        if (port && port->Pending()) timeoutMs = 0;
        pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {port ? port->Fd() : -1, POLLIN, 0}};
        ::poll(fds, 2, timeoutMs);
        if (fds[0].revents & POLLIN) {
            uint64_t count;
            (void)!::read(wakeFd_, &count, sizeof count);
        }
        now = Clock::now();
        if (port && (port->Pending() || (fds[1].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)))) {
            {
                // A view published while the bytes came in is answered from.
                std::lock_guard lock(mutex_);
                if (publishedSeq_ != seenSeq) {
                    seenSeq = publishedSeq_;
                    responder.Update(published_);
                }
            }
            rx.clear();
            bool alive = port->Read(rx);
            if (!rx.empty()) {
                std::optional<Time> before = link->LastPolled();
                link->Receive(rx.data(), rx.size(), now, tx);
                // Before the answer goes out: a host that has the
                // acknowledgement of a command finds it taken by the game's
                // next tick.
                handOver();
                send(now);
                if (link && link->LastPolled() != before) lastPollSeconds = responder.HostSeconds();
            }
            if (!alive && port) dropPort(now);
        }
        if (link) {
            link->Advance(now, tx);
            send(now);
        }
        handOver();
        std::lock_guard lock(mutex_);
        status_.portOpen = port != nullptr;
        status_.portError = portError;
        if (port) status_.framing = port->GetFraming();
        status_.up = link && link->Up();
        if (link) status_.counters = link->Counters();
        status_.lastPollSeconds = lastPollSeconds;
        status_.portOpens = opens;
    }
    if (link) link->PortLost(Clock::now());
}

}  // namespace korvath::sas
