// SPDX-License-Identifier: MIT
// A run posts each progress message to the window and lets it handle the message at once; inside a
// long file it lets the window handle its messages at least every 50 ms, so the window stays alive.
// Between the file messages the window also learns how far the run has got through its bytes
// (WM_EXTRACT_BYTES), so that one large file moves the bar too: the run says which stretch of bytes it
// goes through and which part of the bar that stretch fills, any thread counts the bytes as they are
// written, and the share goes out with the pumps of the run's thread, only when it moved.
#pragma once

#include "window_port.h"

#include <chrono>
#include <cstdint>

void PostProgress(CWindowPort* pWindow, unsigned nMessage, intptr_t wParam, intptr_t lParam);
// Pumps the window's messages when the last pump is 50 ms or more ago; on the run's thread only.
void PumpMessagesWhenDue();
// When the next pump is due: a thread that waits for work wakes then at the latest, so the window never
// waits for a whole wait on top of the interval.
std::chrono::steady_clock::time_point NextPumpDue();

// The bar's whole length in WM_EXTRACT_BYTES units.
inline constexpr int g_nProgressUnits = 10000;

// The byte progress of one run, posted to its window for as long as the scope lives; made on the
// run's thread.
class CByteProgressScope {
public:
    explicit CByteProgressScope(CWindowPort* pWindow);
    ~CByteProgressScope();
    CByteProgressScope(const CByteProgressScope&) = delete;
    CByteProgressScope& operator=(const CByteProgressScope&) = delete;
};

// The run goes through nBytes bytes next, which fill the bar from nFrom to nTo (progress units); the
// share is posted at once. Nothing happens outside a CByteProgressScope.
void BeginProgressStretch(uint64_t nBytes, int nFrom, int nTo);
// nBytes more of the stretch are done. Any thread.
void CountProgressBytes(uint64_t nBytes);
// Posts the share where the run ended, if it moved, and lets the window handle it.
void FlushByteProgress();
