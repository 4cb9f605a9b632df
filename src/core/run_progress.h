// A run posts each progress message to the window and lets it handle the message at once.
#pragma once

#include "window_port.h"

inline void PostProgress(CWindowPort* pWindow, unsigned nMessage, intptr_t wParam, intptr_t lParam) {
    if (pWindow != nullptr)
        pWindow->PostMessage(nMessage, wParam, lParam);
    PumpMessages();
}
