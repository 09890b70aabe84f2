// A small pool of worker threads for a fixed list of independent jobs.
//
// RunWorkers hands the jobs 0 .. jobCount-1 out in increasing index order to
// a few threads started for the run and joined before it returns. Without a
// monitor the calling thread works as one of them; with one it runs the
// monitor instead, so it can merge or report while the workers work.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

namespace korvath {

using WorkerJob = std::function<void(size_t index, unsigned worker)>;

struct WorkerOptions {
    // Run on each worker thread before its first job and after its last (the
    // end only when the start returned). Either may be empty.
    std::function<void()> ThreadStart;
    std::function<void()> ThreadEnd;
    // Run on the calling thread while the workers work: once at the start,
    // again soon after each job ends and at least every MonitorEvery, and a
    // last time once every job is done. When it returns false no new job is
    // handed out, the running ones finish and RunWorkers returns false.
    std::function<bool()> Monitor;
    std::chrono::milliseconds MonitorEvery{100};
};

// The cores the calling thread may run on (its CPU affinity, as taskset or
// a container's cpuset leave it), at least 1.
unsigned UsableCores();

// The number of threads to use: `requested` when it is above 0, else one per
// usable core, at least 1 and at most `cap` (0: no cap).
unsigned WorkerThreads(int requested, unsigned cap = 0);

// Runs job(i, worker) for every i below jobCount on at most `threads` threads
// (never more than there are jobs); `worker`, below `threads`, names the
// thread running the job, for scratch space kept per thread. The first exception a job (or a thread hook, or
// the monitor) throws stops the handing out of jobs and is thrown again here
// once every thread has been joined. Returns false when the monitor stopped
// the run, true when every job ran.
bool RunWorkers(size_t jobCount, unsigned threads, const WorkerJob& job, const WorkerOptions& options = {});

}  // namespace korvath
