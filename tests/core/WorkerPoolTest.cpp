// The worker pool: every job once, in index order, on the threads asked for;
// the first failure, the monitor's stop and the thread hooks.
#include "core/WorkerPool.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace korvath {
namespace {

using namespace std::chrono_literals;

TEST(WorkerThreads, RequestWinsElseOnePerCoreWithinTheCap) {
    const unsigned cores = UsableCores();
    EXPECT_GE(cores, 1u);
    EXPECT_LE(cores, std::max(1u, std::thread::hardware_concurrency()));
    EXPECT_EQ(WorkerThreads(3, 0), 3u);
    EXPECT_EQ(WorkerThreads(40, 8), 40u);
    EXPECT_EQ(WorkerThreads(0, 0), cores);
    EXPECT_EQ(WorkerThreads(-2, 0), cores);
    EXPECT_EQ(WorkerThreads(0, 1), 1u);
    EXPECT_EQ(WorkerThreads(0, 8), std::min(cores, 8u));
}

// A thread held to fewer cores (as under taskset) gets one worker per core
// it may use, not one per core of the computer.
TEST(WorkerThreads, OnePerCoreTheThreadMayUse) {
    cpu_set_t all;
    ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
    int first = 0;
    while (first < CPU_SETSIZE && !CPU_ISSET(first, &all)) ++first;
    ASSERT_LT(first, CPU_SETSIZE);
    bool wasHeld = false;
    unsigned heldTo = 0, inCap = 0;
    std::thread held([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        if (::sched_setaffinity(0, sizeof one, &one) != 0) return;
        wasHeld = true;
        heldTo = WorkerThreads(0);
        inCap = WorkerThreads(0, 8);
    });
    held.join();
    if (!wasHeld) GTEST_SKIP() << "this system does not let a thread be held to one core";
    EXPECT_EQ(heldTo, 1u);
    EXPECT_EQ(inCap, 1u);
}

// Each index runs exactly once, each on a worker number below the thread
// count that stays with one thread, with and without a monitor.
TEST(RunWorkers, EveryJobRunsOnceOnItsOwnWorker) {
    for (const bool monitored : {false, true})
        for (const unsigned threads : {1u, 2u, 3u, 8u, 33u})
            for (const size_t jobs : {size_t{0}, size_t{1}, size_t{5}, size_t{2000}}) {
                SCOPED_TRACE(testing::Message() << "threads " << threads << ", jobs " << jobs
                                                << (monitored ? ", monitored" : ""));
                std::vector<std::atomic<int>> runs(jobs);
                std::mutex mutex;
                std::map<unsigned, std::thread::id> owner;
                bool mixedUp = false, outOfRange = false, onCaller = false;
                WorkerOptions options;
                if (monitored) options.Monitor = [] { return true; };
                const auto caller = std::this_thread::get_id();
                const bool all = RunWorkers(jobs, threads, [&](size_t i, unsigned worker) {
                    runs[i]++;
                    std::lock_guard lock(mutex);
                    if (worker >= threads) outOfRange = true;
                    auto [it, added] = owner.emplace(worker, std::this_thread::get_id());
                    if (!added && it->second != std::this_thread::get_id()) mixedUp = true;
                    if (monitored && std::this_thread::get_id() == caller) onCaller = true;
                }, options);
                EXPECT_TRUE(all);
                for (size_t i = 0; i < jobs; ++i) ASSERT_EQ(runs[i].load(), 1) << "job " << i;
                EXPECT_FALSE(outOfRange);
                EXPECT_FALSE(mixedUp);
                EXPECT_FALSE(onCaller) << "the calling thread runs the monitor, not jobs";
                EXPECT_LE(owner.size(), std::min<size_t>(threads, jobs));
            }
}

TEST(RunWorkers, OneThreadRunsTheJobsInIndexOrder) {
    std::vector<size_t> order;
    RunWorkers(50, 1, [&](size_t i, unsigned) { order.push_back(i); });
    ASSERT_EQ(order.size(), 50u);
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], i);
}

// The first job to throw stops the handing out: on one thread nothing runs
// after it, on more only what starts while the exception is on its way; all
// threads are joined (their end hooks have run) before it comes back.
TEST(RunWorkers, TheFirstExceptionStopsTheRestAndIsRethrownAfterTheJoin) {
    for (const bool monitored : {false, true})
        for (const unsigned threads : {1u, 2u, 6u}) {
            SCOPED_TRACE(testing::Message() << "threads " << threads << (monitored ? ", monitored" : ""));
            std::atomic<int> started{0}, ended{0}, ran{0};
            WorkerOptions options;
            options.ThreadStart = [&] { started++; };
            options.ThreadEnd = [&] {
                std::this_thread::sleep_for(2ms);  // a slow end must still be waited for
                ended++;
            };
            if (monitored) options.Monitor = [] { return true; };
            try {
                RunWorkers(100000, threads, [&](size_t i, unsigned) {
                    ran++;
                    if (i == 40) throw std::runtime_error("job 40 failed");
                    std::this_thread::sleep_for(20us);
                }, options);
                ADD_FAILURE() << "no exception";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "job 40 failed");
            }
            EXPECT_LT(ran.load(), 10000);  // a run that does not stop runs all 100000
            if (threads == 1) {
                EXPECT_EQ(ran.load(), 41);
            }
            EXPECT_EQ(started.load(), static_cast<int>(threads));
            EXPECT_EQ(ended.load(), started.load());
        }
}

TEST(RunWorkers, OnlyOneOfManyFailuresComesBack) {
    try {
        RunWorkers(64, 8, [](size_t i, unsigned) { throw static_cast<int>(i); });
        ADD_FAILURE() << "no exception";
    } catch (int i) {
        EXPECT_GE(i, 0);
        EXPECT_LT(i, 64);
    }
}

// The monitor runs on the calling thread; its false stops new jobs, it is not
// asked again, and RunWorkers returns false only after the running jobs end.
TEST(RunWorkers, TheMonitorStopsTheRun) {
    for (const unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(testing::Message() << "threads " << threads);
        std::atomic<int> done{0}, running{0};
        int calls = 0, callsAfterStop = 0;
        bool stopped = false, offCaller = false;
        const auto caller = std::this_thread::get_id();
        WorkerOptions options;
        options.MonitorEvery = 1ms;
        options.Monitor = [&] {
            ++calls;
            if (std::this_thread::get_id() != caller) offCaller = true;
            if (stopped) ++callsAfterStop;
            stopped = stopped || done >= 20;
            return !stopped;
        };
        std::vector<std::atomic<int>> runs(100000);
        const bool all = RunWorkers(runs.size(), threads, [&](size_t i, unsigned) {
            running++;
            runs[i]++;
            std::this_thread::sleep_for(200us);
            done++;
            running--;
        }, options);
        EXPECT_FALSE(all);
        EXPECT_TRUE(stopped);
        EXPECT_EQ(callsAfterStop, 0);
        EXPECT_FALSE(offCaller);
        EXPECT_EQ(running.load(), 0) << "jobs still running after the return";
        EXPECT_GE(done.load(), 20);
        EXPECT_LT(done.load(), 20000);
        if (threads == 1) {  // one thread: exactly a first part of the jobs ran
            size_t n = 0;
            while (n < runs.size() && runs[n] == 1) ++n;
            for (size_t i = n; i < runs.size(); ++i) ASSERT_EQ(runs[i].load(), 0) << "job " << i;
            EXPECT_EQ(n, static_cast<size_t>(done.load()));
        }
    }
}

// The monitor's last call comes after the last job, and it is woken by a
// job's end rather than sleeping out its interval.
TEST(RunWorkers, TheMonitorSeesEveryJobDoneWithoutWaitingItsInterval) {
    std::atomic<int> done{0};
    std::vector<int> seen;
    WorkerOptions options;
    options.MonitorEvery = std::chrono::milliseconds(60000);
    options.Monitor = [&] {
        seen.push_back(done.load());
        return true;
    };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(RunWorkers(6, 3, [&](size_t, unsigned) {
        std::this_thread::sleep_for(5ms);
        done++;
    }, options));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 6);
    // Each job waits for the monitor to have seen the one before it end: the
    // monitor is woken by a job's end, not by its interval.
    std::atomic<int> seenDone{0};
    options.Monitor = [&] {
        seenDone = done.load();
        return true;
    };
    done = 0;
    bool waitedOut = false;
    EXPECT_TRUE(RunWorkers(5, 1, [&](size_t i, unsigned) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (seenDone < static_cast<int>(i) && !waitedOut) {
            std::this_thread::sleep_for(100us);
            waitedOut = std::chrono::steady_clock::now() > until;
        }
        done++;
    }, options));
    EXPECT_FALSE(waitedOut) << "the monitor slept through the ends of the jobs";
    EXPECT_EQ(seenDone.load(), 5);
    // A false from the last call still counts: the caller may cancel at the end.
    options.Monitor = [&] { return done < 6; };
    done = 0;
    EXPECT_FALSE(RunWorkers(6, 3, [&](size_t, unsigned) { done++; }, options));
}

TEST(RunWorkers, TheMonitorsExceptionComesBackAfterTheJoin) {
    std::atomic<int> running{0};
    WorkerOptions options;
    options.Monitor = [] () -> bool { throw std::logic_error("monitor failed"); };
    EXPECT_THROW(RunWorkers(1000, 4, [&](size_t, unsigned) {
        running++;
        std::this_thread::sleep_for(100us);
        running--;
    }, options), std::logic_error);
    EXPECT_EQ(running.load(), 0);
}

// Start and end run once on each thread that works, around all its jobs; the
// calling thread is one of them unless it runs the monitor.
TEST(RunWorkers, ThreadHooksRunOncePerThreadAroundItsJobs) {
    for (const bool monitored : {false, true})
        for (const unsigned threads : {1u, 3u, 8u}) {
            SCOPED_TRACE(testing::Message() << "threads " << threads << (monitored ? ", monitored" : ""));
            std::mutex mutex;
            std::map<std::thread::id, int> state;  // 1 started, 2 ended
            int starts = 0, ends = 0;
            bool twice = false, jobOutside = false;
            WorkerOptions options;
            options.ThreadStart = [&] {
                std::lock_guard lock(mutex);
                ++starts;
                if (!state.emplace(std::this_thread::get_id(), 1).second) twice = true;
            };
            options.ThreadEnd = [&] {
                std::lock_guard lock(mutex);
                ++ends;
                int& s = state[std::this_thread::get_id()];
                if (s != 1) twice = true;
                s = 2;
            };
            if (monitored) options.Monitor = [] { return true; };
            RunWorkers(500, threads, [&](size_t, unsigned) {
                std::lock_guard lock(mutex);
                auto it = state.find(std::this_thread::get_id());
                if (it == state.end() || it->second != 1) jobOutside = true;
            }, options);
            EXPECT_EQ(starts, static_cast<int>(threads));
            EXPECT_EQ(ends, starts);
            EXPECT_FALSE(twice);
            EXPECT_FALSE(jobOutside);
            EXPECT_EQ(state.count(std::this_thread::get_id()), monitored ? 0u : 1u);
        }
}

TEST(RunWorkers, AFailedStartRunsNoJobAndNoEndOnItsThread) {
    std::atomic<int> ran{0}, ends{0};
    WorkerOptions options;
    options.ThreadStart = [] { throw std::runtime_error("no font map"); };
    options.ThreadEnd = [&] { ends++; };
    EXPECT_THROW(RunWorkers(100, 4, [&](size_t, unsigned) { ran++; }, options), std::runtime_error);
    EXPECT_EQ(ran.load(), 0);
    EXPECT_EQ(ends.load(), 0);
}

}  // namespace
}  // namespace korvath
