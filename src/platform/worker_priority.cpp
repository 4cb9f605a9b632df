// SPDX-License-Identifier: MIT
#include "worker_priority.h"

#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>

void LowerWorkerPriority() {
    // on Linux the nice value belongs to each thread, named by its thread id
    constexpr int nSteps = 5;
    const auto nThread = static_cast<id_t>(::gettid());
    errno = 0;
    int nNice = ::getpriority(PRIO_PROCESS, nThread);
    if (nNice == -1 && errno != 0)
        return;
    ::setpriority(PRIO_PROCESS, nThread, nNice + nSteps);
}
