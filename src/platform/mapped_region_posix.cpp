// SPDX-License-Identifier: MIT
#include "mapped_region.h"

#include "guarded_mappings.h"
#include "raw_file.h"
#include "unfinished_files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constinit std::atomic<uintptr_t> g_nPageSize{0};

// Turns the guarded mapping that holds pAddress into zeros from pAddress's page to its end (the file
// ends before that page, so every later page is past the end too) and marks it as cut; false when no
// guarded mapping holds pAddress. Only async-signal-safe calls: mmap.
bool ZeroFromFault(const void* pAddress) {
    const auto nAddress = reinterpret_cast<uintptr_t>(pAddress);
    SGuardedMapping* pGuard = GuardHolding(nAddress);
    if (pGuard == nullptr)
        return false;
    const uintptr_t nPageSize = g_nPageSize.load();
    const uintptr_t nEnd = pGuard->nEnd.load();
    const uintptr_t nPage = nAddress - nAddress % nPageSize;
    void* pZeros =
        ::mmap(reinterpret_cast<void*>(nPage), nEnd - nPage, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (pZeros == MAP_FAILED)
        return false;
    pGuard->bCut.store(true);
    return true;
}

// Only async-signal-safe calls: mmap (inside ZeroFromFault), write, unlink (inside RemoveUnfinishedFiles),
// signal and raise.
extern "C" void OnBusError(int nSignal, siginfo_t* pInfo, void*) {
    // a fault the kernel raised (not a signal sent by someone) inside a guarded mapping: the read is made
    // again and now sees zeros
    if (pInfo != nullptr && pInfo->si_code > 0 && ZeroFromFault(pInfo->si_addr))
        return;
    if (const char* szMessage = BusErrorMessage()) {
        ssize_t nIgnored = ::write(STDERR_FILENO, szMessage, std::strlen(szMessage));
        (void)nIgnored;
    }
    RemoveUnfinishedFiles();
    std::signal(nSignal, SIG_DFL);
    std::raise(nSignal);
}

} // namespace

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

bool CMappedRegion::MapFile(const CRawFile& file, size_t nLength) {
    void* pData = ::mmap(nullptr, nLength, PROT_READ, MAP_PRIVATE, file.m_hFile, 0);
    if (pData == MAP_FAILED) {
        m_nLastError = errno;
        return false;
    }
    // a mapping the handler does not know would end the process when the file is cut
    m_nGuard = GuardMapping(pData, nLength, nullptr);
    if (m_nGuard < 0) {
        ::munmap(pData, nLength);
        m_nLastError = ENOMEM;
        return false;
    }
    m_pData = pData;
    m_nLength = nLength;
    m_nLastError = 0;
    return true;
}

void CMappedRegion::Unmap() {
    if (m_pData != nullptr) {
        GuardedMapping(m_nGuard).nState.store(0, std::memory_order_release);
        m_nGuard = -1;
        ::munmap(m_pData, m_nLength);
        m_pData = nullptr;
        m_nLength = 0;
    }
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

size_t CMappedRegion::PageSize() {
    return static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}
