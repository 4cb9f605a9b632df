// SPDX-License-Identifier: MIT
#include "unfinished_files.h"

#include <atomic>
#include <cstddef>
#include <cstring>

namespace {

// the longest path a slot holds (PATH_MAX on Linux); a longer one is only removed on the ordinary paths
constexpr std::size_t g_nMaxPath = 4096;

struct SUnfinishedSlot {
    // 0 free, 1 being filled, 2 holds a path
    std::atomic<int> nState{0};
    char szPath[g_nMaxPath]{};
};

// a run writes one file at a time, the pool's workers none: a few slots are plenty
constexpr int g_nSlots = 32;
// constant-initialised: nothing runs at start-up and no page is touched before a file is registered
constinit SUnfinishedSlot g_aSlots[g_nSlots];

} // namespace

int RegisterUnfinishedFile(const std::string& strPath) {
    if (strPath.size() >= g_nMaxPath)
        return -1;
    for (int i = 0; i < g_nSlots; ++i) {
        int nFree = 0;
        if (g_aSlots[i].nState.compare_exchange_strong(nFree, 1)) {
            std::memcpy(g_aSlots[i].szPath, strPath.c_str(), strPath.size() + 1);
            g_aSlots[i].nState.store(2, std::memory_order_release);
            return i;
        }
    }
    return -1;
}

void UnregisterUnfinishedFile(int nSlot) {
    if (nSlot >= 0 && nSlot < g_nSlots)
        g_aSlots[nSlot].nState.store(0, std::memory_order_release);
}

void ForEachUnfinishedFile(void (*pfnVisit)(const char* szPath)) {
    for (auto& slot : g_aSlots)
        if (slot.nState.load(std::memory_order_acquire) == 2)
            pfnVisit(slot.szPath);
}
