// SPDX-License-Identifier: MIT
#include "worker_priority.h"

#include <windows.h>

#include <algorithm>
#include <bit>
#include <thread>

unsigned UsableProcessorCount() {
    // the process's affinity covers its processor group (up to 64 processors), which is where its
    // threads run unless they are moved
    DWORD_PTR nProcess = 0;
    DWORD_PTR nSystem = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &nProcess, &nSystem) && nProcess != 0)
        return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(nProcess)));
    return std::max(1u, std::thread::hardware_concurrency());
}

void LowerWorkerPriority() {
    ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}
