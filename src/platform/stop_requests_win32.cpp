// SPDX-License-Identifier: MIT
// Windows calls a console control handler on a thread of its own, as the events come: Ctrl-C and
// Ctrl-Break (both an interruption, 130, as Ctrl-Break has no signal of its own elsewhere), the console
// closing (a hang-up, 129) and log-off or shut-down (a request to end, 143). Handlers run last one
// added first, until one returns TRUE.
#include "stop_requests.h"

#include "unfinished_files.h"

#include <windows.h>

#include <atomic>

namespace {

constinit std::atomic<int> g_nStopRequest{0};
constinit std::atomic<bool> g_bEnding{false};

int RequestOfEvent(DWORD nEvent) {
    switch (nEvent) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        return g_nStopInterrupt;
    case CTRL_CLOSE_EVENT:
        return g_nStopHangUp;
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        return g_nStopTerminate;
    default:
        return 0;
    }
}

BOOL WINAPI EndOnControlEvent(DWORD nEvent) {
    const int nRequest = RequestOfEvent(nEvent);
    if (nRequest == 0)
        return FALSE;
    // a second request waits until the first has ended the process
    if (g_bEnding.exchange(true))
        ::Sleep(INFINITE);
    RemoveUnfinishedFiles();
    // at once, as _exit does: the other threads may be in the middle of a write
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(128 + nRequest));
    return TRUE;
}

// how long a request to close the console or end the session is held back for the program to end
// itself; Windows ends it anyway after about five seconds
constexpr DWORD g_nCloseGraceMs = 3000;

BOOL WINAPI RecordControlEvent(DWORD nEvent) {
    const int nRequest = RequestOfEvent(nEvent);
    if (nRequest == 0)
        return FALSE;
    g_nStopRequest.store(nRequest);
    if (nRequest == g_nStopInterrupt)
        return TRUE;
    // Windows ends the process as soon as a handler returns from these; the search looks at the request
    // several times a second and ends by itself meanwhile, else the handlers before this one end it
    ::Sleep(g_nCloseGraceMs);
    return FALSE;
}

} // namespace

void EndOnStopRequests() {
    ::SetConsoleCtrlHandler(EndOnControlEvent, TRUE);
}

CStopRequestGuard::CStopRequestGuard() {
    g_nStopRequest.store(0);
    ::SetConsoleCtrlHandler(RecordControlEvent, TRUE);
}

CStopRequestGuard::~CStopRequestGuard() {
    ::SetConsoleCtrlHandler(RecordControlEvent, FALSE);
}

int CStopRequestGuard::Request() {
    return g_nStopRequest.load();
}
