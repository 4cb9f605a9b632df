// SPDX-License-Identifier: MIT
#include "ordered_pool.h"

#include "run_progress.h"
#include "worker_priority.h"

#include <algorithm>

namespace {

// The longest gap between calls of the waiting function, whatever due time it returns.
constexpr auto g_waitingInterval = std::chrono::milliseconds(50);

} // namespace

// Returns the next due time; WaitUntil calls again then, or after 50 ms if that is sooner.
std::chrono::steady_clock::time_point PumpWhileWaiting() {
    PumpMessagesWhenDue();
    return NextPumpDue();
}

// A limit of 0 becomes 1, else Submit would never find room for a job.
COrderedPool::COrderedPool(unsigned nWorkers, size_t nMaxUnfinished, WaitingFunction whileWaiting)
    : m_nMaxUnfinished(std::max<size_t>(nMaxUnfinished, 1)), m_whileWaiting(std::move(whileWaiting)) {
    for (unsigned i = 0; i < nWorkers; ++i)
        m_workers.emplace_back([this, i] { Work(i); });
}

// Closing with the queue emptied lets every idle worker return; join then waits for the running
// jobs.
COrderedPool::~COrderedPool() {
    {
        std::lock_guard lock(m_mutex);
        m_bStopped = true;
        m_bClosing = true;
        DropQueuedLocked();
    }
    m_jobQueued.notify_all();
    for (auto& worker : m_workers)
        worker.join();
}

// A taken or forgotten ticket has no kept state and reads as ended; nTicket must be below
// m_nSubmitted.
COrderedPool::EState COrderedPool::StateLocked(uint64_t nTicket) const {
    if (nTicket < m_nFirstKept)
        return EState::Succeeded; // taken, so ended
    return m_states[nTicket - m_nFirstKept];
}

// Example: with tickets 1 and 2 ended while 0 runs, m_nFirstUnended stays 0; when 0 ends it moves
// to 3.
void COrderedPool::EndLocked(uint64_t nTicket, EState eState) {
    m_states[nTicket - m_nFirstKept] = eState;
    ++m_nEnded;
    if (eState == EState::Failed && nTicket < m_nFirstFailed) {
        m_nFirstFailed = nTicket;
        DropQueuedLocked();
    }
    while (m_nFirstUnended < m_nSubmitted && StateLocked(m_nFirstUnended) != EState::Pending)
        ++m_nFirstUnended;
    m_jobEnded.notify_all();
}

void COrderedPool::DropQueuedLocked() {
    // taken out first: ending a job looks at the queue no more
    std::deque<SQueued> dropped;
    dropped.swap(m_queue);
    for (const SQueued& queued : dropped)
        EndLocked(queued.nTicket, EState::NotRun);
}

// The lock is let go during the call so workers can end jobs meanwhile; a function naming 200 ms
// ahead is called again after 50 ms. The first wait calls it at once, m_nextWaitingCall starting
// at the clock's epoch.
template <class TDone> void COrderedPool::WaitUntil(std::unique_lock<std::mutex>& lock, TDone done) {
    while (!done()) {
        if (!m_whileWaiting) {
            m_jobEnded.wait(lock);
            continue;
        }
        if (std::chrono::steady_clock::now() >= m_nextWaitingCall) {
            lock.unlock();
            const auto due = m_whileWaiting();
            lock.lock();
            m_nextWaitingCall = std::min(due, std::chrono::steady_clock::now() + g_waitingInterval);
            continue;
        }
        m_jobEnded.wait_until(lock, m_nextWaitingCall);
    }
}

void COrderedPool::Work(unsigned nWorker) {
    LowerWorkerPriority();
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_jobQueued.wait(lock, [this] { return m_bClosing || !m_queue.empty(); });
        // Only when closing: after Stop a worker keeps waiting here until the destructor.
        if (m_queue.empty())
            return;
        SQueued queued = std::move(m_queue.front());
        m_queue.pop_front();
        lock.unlock();
        const bool bSucceeded = queued.job(queued.nTicket, nWorker);
        // what the job holds goes before the lock is taken again
        queued.job = nullptr;
        lock.lock();
        EndLocked(queued.nTicket, bSucceeded ? EState::Succeeded : EState::Failed);
    }
}

// Example: with 4 allowed, 10 submitted and 6 ended, Submit waits for one more to end. A refused
// job gets no ticket.
bool COrderedPool::Submit(Job job) {
    std::unique_lock lock(m_mutex);
    WaitUntil(lock,
              [this] { return m_bStopped || m_nFirstFailed != g_nNone || m_nSubmitted - m_nEnded < m_nMaxUnfinished; });
    if (m_bStopped || m_nFirstFailed != g_nNone)
        return false;
    const uint64_t nTicket = m_nSubmitted++;
    m_states.push_back(EState::Pending);
    if (m_workers.empty()) {
        lock.unlock();
        const bool bSucceeded = job(nTicket, 0);
        lock.lock();
        EndLocked(nTicket, bSucceeded ? EState::Succeeded : EState::Failed);
        return true;
    }
    m_queue.push_back({nTicket, std::move(job)});
    m_jobQueued.notify_one();
    return true;
}

// When 5 is the lowest failed ticket, a succeeded ticket 6 counts as Dropped; 5 reads Failed and
// earlier ones keep their outcome.
EJobEnd COrderedPool::TakeNext() {
    std::unique_lock lock(m_mutex);
    if (m_nFirstKept == m_nSubmitted)
        return EJobEnd::Dropped;
    WaitUntil(lock, [this] { return m_states.front() != EState::Pending; });
    const uint64_t nTicket = m_nFirstKept++;
    const EState eState = m_states.front();
    m_states.pop_front();
    if (eState == EState::NotRun || nTicket > m_nFirstFailed)
        return EJobEnd::Dropped;
    return eState == EState::Succeeded ? EJobEnd::Succeeded : EJobEnd::Failed;
}

bool COrderedPool::NextEnded() const {
    std::lock_guard lock(m_mutex);
    return m_nFirstKept < m_nSubmitted && m_states.front() != EState::Pending;
}

// A ticket not yet handed out counts as ended.
void COrderedPool::WaitFor(uint64_t nTicket) {
    std::unique_lock lock(m_mutex);
    WaitUntil(lock, [&] { return nTicket >= m_nSubmitted || StateLocked(nTicket) != EState::Pending; });
}

// Until new jobs come, TakeNext then returns Dropped at once.
void COrderedPool::WaitForAll() {
    std::unique_lock lock(m_mutex);
    WaitUntil(lock, [this] { return m_nEnded == m_nSubmitted; });
    m_states.clear();
    m_nFirstKept = m_nSubmitted;
}

// With ticket 1 failed, ticket 3 gets false at once even while 2 still runs.
bool COrderedPool::WaitForEarlier(uint64_t nTicket) {
    std::unique_lock lock(m_mutex);
    // on a worker: the window is not served from here
    m_jobEnded.wait(lock, [&] { return m_nFirstFailed < nTicket || m_nFirstUnended >= nTicket; });
    return m_nFirstFailed > nTicket;
}

// The notify wakes a Submit waiting for room even when no queued job ended here.
void COrderedPool::Stop() {
    {
        std::lock_guard lock(m_mutex);
        m_bStopped = true;
        DropQueuedLocked();
    }
    m_jobEnded.notify_all();
}

// m_nFirstFailed is only ever lowered, so once true this stays true.
bool COrderedPool::Failed() const {
    std::lock_guard lock(m_mutex);
    return m_nFirstFailed != g_nNone;
}
