// SPDX-License-Identifier: MIT
// The ordered worker pool: outcomes come back in the order the jobs were handed out whatever their
// durations, no more jobs are unfinished than allowed, a failure stops the handing out while the jobs
// before it end as they would, a stop leaves the jobs not yet started unstarted, and a thread that
// waits for a blocked job keeps calling its waiting function.
#include "ordered_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

struct SPoolShape {
    unsigned nWorkers;
    size_t nMaxUnfinished;
};
// without workers, fewer unfinished jobs allowed than workers, and the other way round
const SPoolShape g_shapes[] = {{0, 1}, {1, 2}, {3, 2}, {4, 4}, {4, 16}};

constexpr uint64_t g_nJobs = 200;

// A few hundred microseconds, different for every job.
std::vector<std::chrono::microseconds> RandomDurations(unsigned nSeed) {
    std::mt19937 random(nSeed);
    std::uniform_int_distribution<int> micros(0, 400);
    std::vector<std::chrono::microseconds> durations;
    for (uint64_t i = 0; i < g_nJobs; ++i)
        durations.emplace_back(micros(random));
    return durations;
}

// Opens once; jobs wait on it. A condition variable rather than std::atomic::wait, which in GCC 12's
// library for Windows can miss the notification and wait for ever (GCC bug 106183).
class CGate {
public:
    void Open() {
        {
            std::lock_guard lock(m_mutex);
            m_bOpen = true;
        }
        m_opened.notify_all();
    }
    void Wait() {
        std::unique_lock lock(m_mutex);
        m_opened.wait(lock, [this] { return m_bOpen; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_bOpen = false;
};

TEST(OrderedPoolTest, OutcomesAreTakenInSubmissionOrderAndUnfinishedJobsStayBounded) {
    for (const SPoolShape& shape : g_shapes) {
        SCOPED_TRACE(testing::Message() << shape.nWorkers << " workers, " << shape.nMaxUnfinished << " unfinished");
        const auto durations = RandomDurations(shape.nWorkers * 100 + static_cast<unsigned>(shape.nMaxUnfinished));
        std::vector<std::atomic<bool>> finished(g_nJobs);
        std::atomic<size_t> nRunning{0};
        std::atomic<size_t> nMostRunning{0};
        COrderedPool pool(shape.nWorkers, shape.nMaxUnfinished);
        uint64_t nTaken = 0;
        auto take = [&] {
            ASSERT_EQ(pool.TakeNext(), EJobEnd::Succeeded);
            // a later job that ended first is not taken in its place
            EXPECT_TRUE(finished[nTaken].load()) << "job " << nTaken;
            ++nTaken;
        };
        for (uint64_t i = 0; i < g_nJobs; ++i) {
            ASSERT_TRUE(pool.Submit([&, i](uint64_t nTicket, unsigned nWorker) {
                EXPECT_EQ(nTicket, i);
                EXPECT_LT(nWorker, std::max(shape.nWorkers, 1U));
                const size_t nNow = ++nRunning;
                size_t nMost = nMostRunning.load();
                while (nNow > nMost && !nMostRunning.compare_exchange_weak(nMost, nNow)) {
                }
                std::this_thread::sleep_for(durations[nTicket]);
                finished[nTicket].store(true);
                --nRunning;
                return true;
            }));
            // the taker takes as it goes, and waits for the oldest every few jobs
            while (pool.NextEnded())
                take();
            if (i % 7 == 6 && nTaken <= i)
                take();
        }
        while (nTaken < g_nJobs)
            take();
        EXPECT_EQ(pool.TakeNext(), EJobEnd::Dropped) << "nothing is left to take";
        EXPECT_LE(nMostRunning.load(), shape.nMaxUnfinished);
        EXPECT_FALSE(pool.Failed());
    }
}

TEST(OrderedPoolTest, JobsThatWaitForEarlierOnesCompleteInSubmissionOrder) {
    for (const SPoolShape& shape : g_shapes) {
        SCOPED_TRACE(testing::Message() << shape.nWorkers << " workers, " << shape.nMaxUnfinished << " unfinished");
        const auto durations = RandomDurations(shape.nWorkers + 7);
        std::mutex mutex;
        std::vector<uint64_t> completed;
        {
            COrderedPool pool(shape.nWorkers, shape.nMaxUnfinished);
            for (uint64_t i = 0; i < g_nJobs; ++i)
                ASSERT_TRUE(pool.Submit([&](uint64_t nTicket, unsigned) {
                    std::this_thread::sleep_for(durations[nTicket]);
                    if (!pool.WaitForEarlier(nTicket))
                        return false;
                    std::lock_guard lock(mutex);
                    completed.push_back(nTicket);
                    return true;
                }));
            pool.WaitForAll();
        }
        ASSERT_EQ(completed.size(), g_nJobs);
        EXPECT_TRUE(std::is_sorted(completed.begin(), completed.end()));
    }
}

TEST(OrderedPoolTest, FailureStopsHandingOutWhileEarlierJobsComplete) {
    constexpr uint64_t nJobs = 10;
    constexpr uint64_t nFailing = 3;
    std::vector<std::atomic<bool>> ran(nJobs);
    std::atomic<int> nLaterStarted{0};
    std::vector<std::atomic<bool>> earlierOk(nJobs);
    std::vector<bool> submitted;
    std::vector<EJobEnd> ends;
    {
        // one worker stays with job 0 until the failure is known; three run the rest
        COrderedPool pool(4, nJobs);
        auto job = [&](uint64_t nTicket, unsigned) {
            ran[nTicket].store(true);
            if (nTicket == 0) {
                // the first job is still running when the later one fails: it ends as it would
                while (!pool.Failed())
                    std::this_thread::yield();
                return true;
            }
            if (nTicket == nFailing) {
                // jobs 4 and 5 are running when job 3 fails
                while (nLaterStarted.load() < 2)
                    std::this_thread::yield();
                return false;
            }
            if (nTicket > nFailing) {
                ++nLaterStarted;
                earlierOk[nTicket].store(pool.WaitForEarlier(nTicket));
                return true;
            }
            return true;
        };
        for (uint64_t i = 0; i < nJobs; ++i)
            submitted.push_back(pool.Submit(job));
        for (uint64_t i = 0; i < nJobs; ++i)
            if (submitted[i])
                ends.push_back(pool.TakeNext());
        EXPECT_TRUE(pool.Failed());
        EXPECT_FALSE(pool.Submit(job)) << "nothing is handed out after a failure";
    }
    ASSERT_GE(ends.size(), nFailing + 1);
    const std::vector<EJobEnd> expectedFirst = {EJobEnd::Succeeded, EJobEnd::Succeeded, EJobEnd::Succeeded,
                                                EJobEnd::Failed};
    EXPECT_TRUE(std::equal(expectedFirst.begin(), expectedFirst.end(), ends.begin()));
    for (size_t i = nFailing + 1; i < ends.size(); ++i)
        EXPECT_EQ(ends[i], EJobEnd::Dropped) << "job " << i;
    // the two later jobs that were running learn that an earlier one failed; none after them started
    for (uint64_t i = nFailing + 1; i < nJobs; ++i) {
        EXPECT_EQ(ran[i].load(), i <= nFailing + 2) << "job " << i;
        EXPECT_FALSE(earlierOk[i].load()) << "job " << i;
    }
}

TEST(OrderedPoolTest, StopLeavesQueuedJobsUnstartedWithoutWaitingForTheRunningOne) {
    constexpr uint64_t nJobs = 5;
    std::vector<std::atomic<bool>> ran(nJobs);
    CGate gate;
    std::vector<EJobEnd> ends;
    {
        COrderedPool pool(1, nJobs);
        auto job = [&](uint64_t nTicket, unsigned) {
            ran[nTicket].store(true);
            gate.Wait();
            return true;
        };
        for (uint64_t i = 0; i < nJobs; ++i)
            ASSERT_TRUE(pool.Submit(job));
        while (!ran[0].load())
            std::this_thread::yield();
        // returns although job 0 is blocked
        pool.Stop();
        EXPECT_FALSE(pool.Submit(job));
        gate.Open();
        for (uint64_t i = 0; i < nJobs; ++i)
            ends.push_back(pool.TakeNext());
    }
    EXPECT_EQ(ends[0], EJobEnd::Succeeded) << "the running job ends as it does";
    for (uint64_t i = 1; i < nJobs; ++i) {
        EXPECT_EQ(ends[i], EJobEnd::Dropped) << "job " << i;
        EXPECT_FALSE(ran[i].load()) << "job " << i;
    }
}

TEST(OrderedPoolTest, WaitingThreadCallsItsWaitingFunctionWhileAJobBlocks) {
    // the waiting function lets the blocked job go on its third call, or stops the pool there
    for (const bool bStopWhileWaiting : {false, true}) {
        SCOPED_TRACE(bStopWhileWaiting ? "stopped while waiting" : "released while waiting");
        CGate gate;
        int nCalls = 0;
        COrderedPool* pPool = nullptr;
        COrderedPool pool(1, 1, [&] {
            if (++nCalls == 3) {
                if (bStopWhileWaiting)
                    pPool->Stop();
                gate.Open();
            }
            return std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
        });
        pPool = &pool;
        std::atomic<bool> bStarted{false};
        auto job = [&](uint64_t, unsigned) {
            bStarted.store(true);
            gate.Wait();
            return true;
        };
        ASSERT_TRUE(pool.Submit(job));
        // the first job is running, not waiting in the queue, when the stop comes
        while (!bStarted.load())
            std::this_thread::yield();
        // one job may be unfinished: this one waits for the blocked one
        EXPECT_EQ(pool.Submit(job), !bStopWhileWaiting);
        EXPECT_GE(nCalls, 3);
        EXPECT_EQ(pool.TakeNext(), EJobEnd::Succeeded);
        EXPECT_EQ(pool.TakeNext(), bStopWhileWaiting ? EJobEnd::Dropped : EJobEnd::Succeeded);
    }
}

} // namespace
