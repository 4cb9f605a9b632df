// SPDX-License-Identifier: MIT
#include "run_stop.h"

#include <atomic>

namespace {

// lock-free, so that a signal handler may set it
std::atomic<bool> g_bStopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

} // namespace

void RequestRunStop() {
    g_bStopRequested.store(true, std::memory_order_relaxed);
}

bool RunStopRequested() {
    return g_bStopRequested.load(std::memory_order_relaxed);
}

void ClearRunStop() {
    g_bStopRequested.store(false, std::memory_order_relaxed);
}
