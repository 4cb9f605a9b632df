// SPDX-License-Identifier: MIT
#include "run_progress.h"

#include <chrono>

namespace {

using CClock = std::chrono::steady_clock;
constexpr auto g_pumpInterval = std::chrono::milliseconds(50);

// the run's thread is the one that pumps
thread_local CClock::time_point g_lastPump{};

void Pump() {
    PumpMessages();
    g_lastPump = CClock::now();
}

} // namespace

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
