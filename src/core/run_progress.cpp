// SPDX-License-Identifier: MIT
#include "run_progress.h"

#include <algorithm>
#include <atomic>

namespace {

using CClock = std::chrono::steady_clock;
constexpr auto g_pumpInterval = std::chrono::milliseconds(50);

// the run's thread is the one that pumps
thread_local CClock::time_point g_lastPump{};

// The byte progress of the run under way: set and posted on the run's thread, counted on any.
struct SByteProgress {
    CWindowPort* pWindow = nullptr;
    uint64_t nBytes = 0;
    int nFrom = 0;
    int nTo = 0;
    // -1 differs from the first computed position, so even a first share of zero is posted.
    int nPosted = -1;
    // Atomic because CountProgressBytes may run on any thread; its loads and adds are relaxed, as
    // no other data is published through it.
    std::atomic<uint64_t> nDone{0};
};
SByteProgress g_progress;

// Example: a 200-byte stretch from 1000 to 3000 with 50 done posts 1000 + 2000 × 0.25 = 1500; done
// bytes are capped at the stretch, and an empty stretch counts as complete.
void PostByteShareIfMoved() {
    if (g_progress.pWindow == nullptr)
        return;
    const uint64_t nDone = std::min(g_progress.nDone.load(std::memory_order_relaxed), g_progress.nBytes);
    const double dShare = g_progress.nBytes == 0 ? 1.0 : static_cast<double>(nDone) / g_progress.nBytes;
    const int nPosition = g_progress.nFrom + static_cast<int>((g_progress.nTo - g_progress.nFrom) * dShare);
    if (nPosition == g_progress.nPosted)
        return;
    g_progress.nPosted = nPosition;
    g_progress.pWindow->PostMessage(WM_EXTRACT_BYTES, nPosition, g_nProgressUnits);
}

// The time is taken after the messages are handled, so the 50 ms run from the end of the pump.
void Pump() {
    PostByteShareIfMoved();
    PumpMessages();
    g_lastPump = CClock::now();
}

} // namespace

// A pump follows every progress message, even with no window, which also restarts the interval.
void PostProgress(CWindowPort* pWindow, unsigned nMessage, intptr_t wParam, intptr_t lParam) {
    if (pWindow != nullptr)
        pWindow->PostMessage(nMessage, wParam, lParam);
    Pump();
}

void PumpMessagesWhenDue() {
    if (CClock::now() - g_lastPump >= g_pumpInterval)
        Pump();
}

std::chrono::steady_clock::time_point NextPumpDue() {
    return g_lastPump + g_pumpInterval;
}

// Resets every field, so nothing of an earlier run's stretch is posted to this window.
CByteProgressScope::CByteProgressScope(CWindowPort* pWindow) {
    g_progress.pWindow = pWindow;
    g_progress.nBytes = 0;
    g_progress.nFrom = 0;
    g_progress.nTo = 0;
    g_progress.nPosted = -1;
    g_progress.nDone.store(0, std::memory_order_relaxed);
}

// Clearing only the window is enough: BeginProgressStretch, posting and FlushByteProgress then do
// nothing, and bytes are only counted.
CByteProgressScope::~CByteProgressScope() {
    g_progress.pWindow = nullptr;
}

void BeginProgressStretch(uint64_t nBytes, int nFrom, int nTo) {
    if (g_progress.pWindow == nullptr)
        return;
    g_progress.nBytes = nBytes;
    g_progress.nFrom = nFrom;
    g_progress.nTo = nTo;
    g_progress.nDone.store(0, std::memory_order_relaxed);
    PostByteShareIfMoved();
}

// Only counts; the share goes out with the next pump of the run's thread.
void CountProgressBytes(uint64_t nBytes) {
    g_progress.nDone.fetch_add(nBytes, std::memory_order_relaxed);
}

void FlushByteProgress() {
    if (g_progress.pWindow != nullptr)
        Pump();
}
