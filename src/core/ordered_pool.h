// SPDX-License-Identifier: MIT
// Worker threads that run jobs handed out in order, so that their outcomes can be used in that order:
// the submitting thread takes each job's outcome in turn (TakeNext), or a job waits until every job
// before it has ended (WaitForEarlier) before it does what must happen in order. The workers run a
// little below the submitting thread's priority. At most a fixed number of jobs are unfinished at a
// time, so a submitter that prepares each job's input holds no more than that many inputs.
//
// A job that fails ends the handing out: jobs not yet started are never started, those after it that
// were running count as dropped, and those before it end as they would. A stop does the same at once,
// for every job not yet started. While the submitting thread waits it calls its waiting function (the
// window's pump) at least every 50 ms, so a slow job never freezes the window.
//
// Without workers each job runs on the submitting thread inside Submit.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

enum class EJobEnd {
    Succeeded,
    Failed,
    Dropped, // not run (after a failure or a stop), or run after a job before it failed
};

class COrderedPool {
public:
    // A job is given its ticket (0 for the first submitted, counting up) and the index of the worker
    // that runs it (below the worker count; 0 without workers), for state kept per worker. True when
    // it succeeded.
    using Job = std::function<bool(uint64_t nTicket, unsigned nWorker)>;
    // Called on the submitting thread while it waits; returns when it is next due. It is called then,
    // and at least every 50 ms.
    using WaitingFunction = std::function<std::chrono::steady_clock::time_point()>;

    COrderedPool(unsigned nWorkers, size_t nMaxUnfinished, WaitingFunction whileWaiting = {});
    // Stops, then waits for the running jobs.
    ~COrderedPool();
    COrderedPool(const COrderedPool&) = delete;
    COrderedPool& operator=(const COrderedPool&) = delete;

    unsigned Workers() const { return static_cast<unsigned>(m_workers.size()); }

    // Hands the next job out, first waiting while the most jobs are unfinished. False, the job dropped,
    // after a failure or a stop.
    bool Submit(Job job);
    // Waits for the oldest job whose outcome was not taken yet to end, and takes it. Dropped when every
    // job handed out was taken.
    EJobEnd TakeNext();
    // True when the oldest untaken job has ended, so that TakeNext would not wait.
    bool NextEnded() const;
    // Waits until job nTicket has ended.
    void WaitFor(uint64_t nTicket);
    // Waits until every job handed out has ended; their outcomes not taken are forgotten.
    void WaitForAll();
    // For a job, on its worker: waits until every job before nTicket has ended. False when one of them
    // failed.
    bool WaitForEarlier(uint64_t nTicket);

    // No job starts after this; the running ones end as they do. Any thread; does not wait.
    void Stop();
    bool Failed() const;

private:
    enum class EState : unsigned char { Pending, Succeeded, Failed, NotRun };
    struct SQueued {
        uint64_t nTicket;
        Job job;
    };

    void Work(unsigned nWorker);
    // Records how job nTicket ended; under m_mutex.
    void EndLocked(uint64_t nTicket, EState eState);
    // Ends every job not yet started; under m_mutex.
    void DropQueuedLocked();
    EState StateLocked(uint64_t nTicket) const;
    // Waits until done() holds, calling the waiting function when it is due.
    template <class TDone> void WaitUntil(std::unique_lock<std::mutex>& lock, TDone done);

    const size_t m_nMaxUnfinished;
    WaitingFunction m_whileWaiting;
    std::chrono::steady_clock::time_point m_nextWaitingCall{};

    mutable std::mutex m_mutex;
    std::condition_variable m_jobQueued;
    std::condition_variable m_jobEnded;
    std::deque<SQueued> m_queue;
    // the states of the jobs from ticket m_nFirstKept on; those before were taken
    std::deque<EState> m_states;
    uint64_t m_nFirstKept = 0;
    uint64_t m_nSubmitted = 0;
    uint64_t m_nEnded = 0;
    // every job before this ticket has ended
    uint64_t m_nFirstUnended = 0;
    static constexpr uint64_t g_nNone = UINT64_MAX;
    uint64_t m_nFirstFailed = g_nNone;
    bool m_bStopped = false;
    bool m_bClosing = false;
    std::vector<std::thread> m_workers;
};

// The waiting function of a run's pools: the window's messages are handled when due.
std::chrono::steady_clock::time_point PumpWhileWaiting();
