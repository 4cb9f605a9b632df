// SPDX-License-Identifier: MIT
#include "mapped_region.h"

#include "raw_file.h"
#include "unfinished_files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// A mapping the SIGBUS handler may turn into zeros. Filled and read with atomics only, so the handler
// can look at the table at any moment, on any thread.
struct SGuardedMapping {
    // 0 free, 1 being filled, 2 guarded
    std::atomic<int> nState{0};
    std::atomic<uintptr_t> nBegin{0};
    std::atomic<uintptr_t> nEnd{0};
    std::atomic<bool> bCut{false};
};

// a run maps its carrier once, the probe and the preview an image each: a few entries are plenty
constexpr int g_nGuards = 64;
constinit SGuardedMapping g_aGuards[g_nGuards];
constinit std::atomic<const char*> g_szBusErrorMessage{nullptr};
constinit std::atomic<uintptr_t> g_nPageSize{0};

// Turns the guarded mapping that holds pAddress into zeros from pAddress's page to its end (the file
// ends before that page, so every later page is past the end too) and marks it as cut; false when no
// guarded mapping holds pAddress. Only async-signal-safe calls: mmap.
bool ZeroFromFault(const void* pAddress) {
    const auto nAddress = reinterpret_cast<uintptr_t>(pAddress);
    const uintptr_t nPageSize = g_nPageSize.load();
    for (SGuardedMapping& guard : g_aGuards) {
        if (guard.nState.load(std::memory_order_acquire) != 2)
            continue;
        const uintptr_t nEnd = guard.nEnd.load();
        if (nAddress < guard.nBegin.load() || nAddress >= nEnd)
            continue;
        const uintptr_t nPage = nAddress - nAddress % nPageSize;
        void* pZeros = ::mmap(reinterpret_cast<void*>(nPage), nEnd - nPage, PROT_READ,
                              MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (pZeros == MAP_FAILED)
            return false;
        guard.bCut.store(true);
        return true;
    }
    return false;
}

// Only async-signal-safe calls: mmap (inside ZeroFromFault), write, unlink (inside RemoveUnfinishedFiles),
// signal and raise.
extern "C" void OnBusError(int nSignal, siginfo_t* pInfo, void*) {
    // a fault the kernel raised (not a signal sent by someone) inside a guarded mapping: the read is made
    // again and now sees zeros
    if (pInfo != nullptr && pInfo->si_code > 0 && ZeroFromFault(pInfo->si_addr))
        return;
    if (const char* szMessage = g_szBusErrorMessage.load()) {
        ssize_t nIgnored = ::write(STDERR_FILENO, szMessage, std::strlen(szMessage));
        (void)nIgnored;
    }
    RemoveUnfinishedFiles();
    std::signal(nSignal, SIG_DFL);
    std::raise(nSignal);
}

void InstallBusErrorHandler() {
    static std::atomic<bool> bInstalled{false};
    if (bInstalled.exchange(true))
        return;
    g_nPageSize.store(static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE)));
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, nullptr);
}

int GuardMapping(const void* pData, size_t nLength) {
    for (int i = 0; i < g_nGuards; ++i) {
        int nFree = 0;
        if (g_aGuards[i].nState.compare_exchange_strong(nFree, 1)) {
            g_aGuards[i].nBegin.store(reinterpret_cast<uintptr_t>(pData));
            g_aGuards[i].nEnd.store(reinterpret_cast<uintptr_t>(pData) + nLength);
            g_aGuards[i].bCut.store(false);
            g_aGuards[i].nState.store(2, std::memory_order_release);
            return i;
        }
    }
    return -1;
}

} // namespace

void HandleBusErrors(const char* szMessage) {
    g_szBusErrorMessage.store(szMessage);
    InstallBusErrorHandler();
}

CMappedRegion::~CMappedRegion() {
    Unmap();
}

bool CMappedRegion::Map(const CRawFile& file, int64_t nLength) {
    Unmap();
    if (file.m_hFile < 0 || nLength <= 0 || static_cast<uint64_t>(nLength) > std::numeric_limits<size_t>::max()) {
        m_nLastError = EINVAL;
        return false;
    }
    InstallBusErrorHandler();
    void* pData = ::mmap(nullptr, static_cast<size_t>(nLength), PROT_READ, MAP_PRIVATE, file.m_hFile, 0);
    if (pData == MAP_FAILED) {
        m_nLastError = errno;
        return false;
    }
    // a mapping the handler does not know would end the process when the file is cut
    m_nGuard = GuardMapping(pData, static_cast<size_t>(nLength));
    if (m_nGuard < 0) {
        ::munmap(pData, static_cast<size_t>(nLength));
        m_nLastError = ENOMEM;
        return false;
    }
    m_pData = pData;
    m_nLength = static_cast<size_t>(nLength);
    m_nLastError = 0;
    return true;
}

void CMappedRegion::Unmap() {
    if (m_pData != nullptr) {
        g_aGuards[m_nGuard].nState.store(0, std::memory_order_release);
        m_nGuard = -1;
        ::munmap(m_pData, m_nLength);
        m_pData = nullptr;
        m_nLength = 0;
    }
}

bool CMappedRegion::WasCut() const {
    return m_nGuard >= 0 && g_aGuards[m_nGuard].bCut.load();
}

void CMappedRegion::AdviseSequential() const {
    if (m_pData != nullptr)
        ::madvise(m_pData, m_nLength, MADV_SEQUENTIAL);
}

void CMappedRegion::Release(size_t nOffset, size_t nLength) const {
    if (m_pData != nullptr && nOffset < m_nLength)
        ::madvise(static_cast<unsigned char*>(m_pData) + nOffset, std::min(nLength, m_nLength - nOffset),
                  MADV_DONTNEED);
}

void CMappedRegion::ReleaseWithin(size_t nOffset, size_t nLength) const {
    if (nOffset >= m_nLength)
        return;
    const auto nPage = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    const size_t nEnd = nOffset + std::min(nLength, m_nLength - nOffset);
    const size_t nFirst = (nOffset + nPage - 1) / nPage * nPage;
    const size_t nLast = nEnd / nPage * nPage;
    if (nFirst < nLast)
        Release(nFirst, nLast - nFirst);
}
