// SPDX-License-Identifier: MIT
// Worker threads of a run (decrypting chunks, inflating entries) run a little below the thread that
// serves the window, so that when every core is busy the window is still served first.
#pragma once

// Lowers the calling thread's priority by a few steps; nothing happens where the system refuses.
void LowerWorkerPriority();
