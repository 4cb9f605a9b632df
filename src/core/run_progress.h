// SPDX-License-Identifier: MIT
// A run posts each progress message to the window and lets it handle the message at once; inside a
// long file it lets the window handle its messages at least every 50 ms, so the window stays alive.
#pragma once

#include "window_port.h"

#include <chrono>

void PostProgress(CWindowPort* pWindow, unsigned nMessage, intptr_t wParam, intptr_t lParam);
// Pumps the window's messages when the last pump is 50 ms or more ago.
void PumpMessagesWhenDue();
// When the next pump is due: a thread that waits for work wakes then at the latest, so the window never
// waits for a whole wait on top of the interval.
std::chrono::steady_clock::time_point NextPumpDue();
