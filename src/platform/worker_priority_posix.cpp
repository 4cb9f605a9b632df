// SPDX-License-Identifier: MIT
#include "worker_priority.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <sched.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

unsigned UsableProcessorCount() {
    struct SFreeCpuSet {
        void operator()(cpu_set_t* pSet) const { CPU_FREE(pSet); }
    };
    // a machine with more processors than the default set holds needs a larger one
    for (int nCpus = CPU_SETSIZE; nCpus <= 1 << 20; nCpus *= 2) {
        std::unique_ptr<cpu_set_t, SFreeCpuSet> pSet(CPU_ALLOC(nCpus));
        if (!pSet)
            break;
        const size_t nSize = CPU_ALLOC_SIZE(nCpus);
        if (::sched_getaffinity(0, nSize, pSet.get()) == 0)
            return std::max(1, CPU_COUNT_S(nSize, pSet.get()));
        if (errno != EINVAL)
            break;
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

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
