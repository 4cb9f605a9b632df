// SPDX-License-Identifier: MIT
// SIGINT, SIGTERM and SIGHUP while a long search runs: instead of ending the process at once, the
// handler only records the signal (the one thing it does, so it is safe to run at any moment), and
// the search, which looks at it several times a second, stops and tells how far it got.
#pragma once

class CStopSignalGuard {
public:
    // Installs the recording handlers; the previous ones come back when the guard goes.
    CStopSignalGuard();
    ~CStopSignalGuard();
    CStopSignalGuard(const CStopSignalGuard&) = delete;
    CStopSignalGuard& operator=(const CStopSignalGuard&) = delete;

    // The signal received while the guard lives; 0 when none.
    static int Signal();
};
