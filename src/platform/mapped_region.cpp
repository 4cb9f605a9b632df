// SPDX-License-Identifier: MIT
// The parts of CMappedRegion that are the same on every system: the table of guarded mappings, what a
// mapping may be asked for, and the page arithmetic. Mapping, unmapping and the fault handler are in
// mapped_region_posix.cpp and mapped_region_win32.cpp.
#include "mapped_region.h"

#include "guarded_mappings.h"
#include "raw_file.h"

#include <algorithm>
#include <cerrno>
#include <limits>

namespace {

// a run maps its carrier once, the probe and the preview an image each: a few entries are plenty
constexpr int g_nGuards = 64;
constinit SGuardedMapping g_aGuards[g_nGuards];
constinit std::atomic<const char*> g_szBusErrorMessage{nullptr};

} // namespace

int GuardMapping(const void* pData, size_t nLength, void* pSection) {
    for (int i = 0; i < g_nGuards; ++i) {
        int nFree = 0;
        if (g_aGuards[i].nState.compare_exchange_strong(nFree, 1)) {
            const auto nBegin = reinterpret_cast<uintptr_t>(pData);
            g_aGuards[i].nBegin.store(nBegin);
            g_aGuards[i].nEnd.store(nBegin + nLength);
            g_aGuards[i].nZerosFrom.store(nBegin + nLength);
            g_aGuards[i].pSection.store(pSection);
            g_aGuards[i].bCut.store(false);
            g_aGuards[i].nState.store(2, std::memory_order_release);
            return i;
        }
    }
    return -1;
}

SGuardedMapping& GuardedMapping(int nGuard) {
    return g_aGuards[nGuard];
}

SGuardedMapping* GuardHolding(uintptr_t nAddress) {
    for (SGuardedMapping& guard : g_aGuards) {
        const int nState = guard.nState.load(std::memory_order_acquire);
        if ((nState == 2 || nState == 3) && nAddress >= guard.nBegin.load() && nAddress < guard.nEnd.load())
            return &guard;
    }
    return nullptr;
}

const char* BusErrorMessage() {
    return g_szBusErrorMessage.load();
}

void HandleBusErrors(const char* szMessage) {
    g_szBusErrorMessage.store(szMessage);
    InstallBusErrorHandler();
}

CMappedRegion::~CMappedRegion() {
    Unmap();
}

bool CMappedRegion::Map(const CRawFile& file, int64_t nLength) {
    Unmap();
    if (!file.IsOpen() || nLength <= 0 || static_cast<uint64_t>(nLength) > std::numeric_limits<size_t>::max()) {
        m_nLastError = EINVAL;
        return false;
    }
    InstallBusErrorHandler();
    return MapFile(file, static_cast<size_t>(nLength));
}

bool CMappedRegion::WasCut() const {
    return m_nGuard >= 0 && g_aGuards[m_nGuard].bCut.load();
}

void CMappedRegion::ReleaseWithin(size_t nOffset, size_t nLength) const {
    if (nOffset >= m_nLength)
        return;
    const size_t nPage = PageSize();
    const size_t nEnd = nOffset + std::min(nLength, m_nLength - nOffset);
    const size_t nFirst = (nOffset + nPage - 1) / nPage * nPage;
    const size_t nLast = nEnd / nPage * nPage;
    if (nFirst < nLast)
        Release(nFirst, nLast - nFirst);
}
