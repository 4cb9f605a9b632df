// SPDX-License-Identifier: MIT
// A request to stop the run under way: the person asked for it (the wizard's Close during a run), or a
// signal handler made it, which only stores it. The run looks at it between chunks and between the
// reads of an entry; it then removes the output it was writing, keeps the files it had finished, and
// ends as interrupted.
#pragma once

// Asks the run under way to stop. Safe to call from a signal handler.
void RequestRunStop();
bool RunStopRequested();
// Forgets a request: each run starts without one.
void ClearRunStop();
