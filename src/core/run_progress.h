// A run posts each progress message to the window and lets it handle the message at once; inside a
// long file it lets the window handle its messages at least every 50 ms, so the window stays alive.
#pragma once

#include "window_port.h"

void PostProgress(CWindowPort* pWindow, unsigned nMessage, intptr_t wParam, intptr_t lParam);
// Pumps the window's messages when the last pump is 50 ms or more ago.
void PumpMessagesWhenDue();
