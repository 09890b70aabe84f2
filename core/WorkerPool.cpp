#include "core/WorkerPool.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace korvath {

namespace {

// The state one run of RunWorkers shares between its threads.
class WorkerRun {
public:
    WorkerRun(size_t jobCount, const WorkerJob& job, const WorkerOptions& options)
        : jobCount_(jobCount), job_(job), options_(options), watched_(static_cast<bool>(options.Monitor)) {}

    bool Run(unsigned threads) {
        // The calling thread is one of the workers unless it runs the monitor.
        const unsigned started = watched_ ? threads : threads - 1;
        std::vector<std::thread> pool;
        pool.reserve(started);
        for (unsigned t = 0; t < started; ++t) {
            {
                std::lock_guard lock(mutex_);
                ++active_;
            }
            try {
                pool.emplace_back([this, t] { Work(watched_ ? t : t + 1); });
            } catch (...) {
                {
                    std::lock_guard lock(mutex_);
                    --active_;
                }
                Fail(std::current_exception());
                break;
            }
        }
        bool completed = true;
        if (watched_)
            completed = Watch();
        else
            Work(0);
        for (std::thread& t : pool) t.join();
        if (failure_) std::rethrow_exception(failure_);
        return completed;
    }

private:
    void Work(unsigned worker) {
        bool started = false;
        try {
            if (options_.ThreadStart) options_.ThreadStart();
            started = true;
            for (;;) {
                if (stop_.load(std::memory_order_relaxed)) break;
                const size_t j = next_.fetch_add(1);
                if (j >= jobCount_ || stop_.load()) break;
                job_(j, worker);
                if (watched_) {
                    std::lock_guard lock(mutex_);
                    ++finished_;
                    wake_.notify_one();
                }
            }
        } catch (...) {
            Fail(std::current_exception());
        }
        if (started && options_.ThreadEnd) {
            try {
                options_.ThreadEnd();
            } catch (...) {
                Fail(std::current_exception());
            }
        }
        if (watched_) {
            std::lock_guard lock(mutex_);
            --active_;
            wake_.notify_one();
        }
    }

    // The calling thread's loop over the monitor.
    bool Watch() {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (failure_) return true;
            const bool last = active_ == 0;  // every worker is out: this call sees every job done
            const size_t seen = finished_;
            lock.unlock();
            bool keepOn = true;
            try {
                keepOn = options_.Monitor();
            } catch (...) {
                Fail(std::current_exception());
                return true;
            }
            lock.lock();
            if (!keepOn) {
                stop_ = true;
                return false;
            }
            if (last) return true;
            wake_.wait_for(lock, options_.MonitorEvery,
                           [&] { return finished_ != seen || active_ == 0 || failure_ != nullptr; });
        }
    }

    void Fail(std::exception_ptr e) {
        std::lock_guard lock(mutex_);
        if (!failure_) failure_ = e;
        stop_ = true;
        wake_.notify_one();
    }

    const size_t jobCount_;
    const WorkerJob& job_;
    const WorkerOptions& options_;
    const bool watched_;
    std::atomic<size_t> next_{0};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;  // guards the fields below
    std::condition_variable wake_;
    size_t finished_ = 0;     // jobs done (counted only for a monitor)
    unsigned active_ = 0;     // started workers not yet out
    std::exception_ptr failure_;
};

}  // namespace

unsigned UsableCores() {
    // hardware_concurrency counts every core of the computer, also those
    // the process may not run on (taskset, a container's cpuset).
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

unsigned WorkerThreads(int requested, unsigned cap) {
    if (requested > 0) return static_cast<unsigned>(requested);
    const unsigned cores = UsableCores();
    return cap ? std::min(cores, cap) : cores;
}

bool RunWorkers(size_t jobCount, unsigned threads, const WorkerJob& job, const WorkerOptions& options) {
    if (jobCount == 0) return true;
    threads = static_cast<unsigned>(std::clamp<size_t>(threads, 1, jobCount));
    WorkerRun run(jobCount, job, options);
    return run.Run(threads);
}

}  // namespace korvath
