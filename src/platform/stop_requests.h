// SPDX-License-Identifier: MIT
// Stop requests from outside the program: SIGINT, SIGTERM and SIGHUP on POSIX; on Windows Ctrl-C and
// Ctrl-Break (an interruption, as SIGINT), the console closing (a hang-up, as SIGHUP), log-off and
// shut-down (a request to end, as SIGTERM). A request is known by the number of its signal, and a
// program that a request ends exits with 128 plus that number (130, 143, 129).
#pragma once

inline constexpr int g_nStopInterrupt = 2;  // SIGINT; Ctrl-C, Ctrl-Break
inline constexpr int g_nStopHangUp = 1;     // SIGHUP; the console closing
inline constexpr int g_nStopTerminate = 15; // SIGTERM; log-off, shut-down

// From now on a stop request removes the unfinished files (see unfinished_files.h) and ends the process
// at once with 128 plus the request's number. A second request waits until the first has ended it.
void EndOnStopRequests();

class CStopRequestGuard {
public:
    // While the guard lives, a stop request is only recorded (the one thing the handler does, so it is
    // safe at any moment), for a long search to look at several times a second; the previous handling
    // comes back when the guard goes. A read that a request arrives in goes on: a read cut short would
    // look like the end of the input.
    CStopRequestGuard();
    ~CStopRequestGuard();
    CStopRequestGuard(const CStopRequestGuard&) = delete;
    CStopRequestGuard& operator=(const CStopRequestGuard&) = delete;

    // The number of the request recorded since the last guard was made; 0 when none.
    static int Request();
};
