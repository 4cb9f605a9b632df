// SPDX-License-Identifier: MIT
// A file that is mapped cannot be cut short on Windows (SetEndOfFile refuses with ERROR_USER_MAPPED_FILE),
// but a page may still fail to come in: the network share or the removable disk the file is on goes
// away, or, under Wine, a Linux program cuts the file. Windows then raises EXCEPTION_IN_PAGE_ERROR on the
// reading instruction (Wine an access violation). The vectored handler below puts zero pages in place of
// the mapping from the failing page's 64 KiB block on (a view can only start at such a block), marks the
// region as cut and lets the read run again, as the POSIX side does for SIGBUS.
#include "mapped_region.h"

#include "raw_file.h"
#include "unfinished_files.h"
#include "win32_error.h"
#include "win32_handle.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// A mapping the handler may turn into zeros, filled and read with atomics only, so that the handler can
// look at the table at any moment, on any thread.
struct SGuardedMapping {
    // 0 free, 1 being filled, 2 guarded, 3 being turned into zeros by the handler
    std::atomic<int> nState{0};
    std::atomic<uintptr_t> nBegin{0};
    std::atomic<uintptr_t> nEnd{0};
    // from here to nEnd the region holds zero pages instead of the file (nEnd while it is all the file)
    std::atomic<uintptr_t> nZerosFrom{0};
    // the file mapping the view was made from, kept to map the part before the zeros again
    std::atomic<HANDLE> hSection{nullptr};
    std::atomic<bool> bCut{false};
};

// a run maps its carrier once, the probe and the preview an image each: a few entries are plenty
constexpr int g_nGuards = 64;
constinit SGuardedMapping g_aGuards[g_nGuards];
constinit std::atomic<const char*> g_szBusErrorMessage{nullptr};
constinit std::atomic<uintptr_t> g_nGranularity{0};

// Replaces the region's pages from the 64 KiB block that holds nAddress to its zeros (or its end) with
// zero pages: the view is unmapped, the part before that block mapped again at the same place, and the
// rest filled with fresh committed memory. False when the address space could not be rebuilt.
bool ZeroFromFault(SGuardedMapping& guard, uintptr_t nAddress) {
    const uintptr_t nBegin = guard.nBegin.load();
    const uintptr_t nZerosFrom = guard.nZerosFrom.load();
    const uintptr_t nGranularity = g_nGranularity.load();
    const uintptr_t nSplit = nBegin + (nAddress - nBegin) / nGranularity * nGranularity;
    if (nSplit >= nZerosFrom)
        return false;
    if (!::UnmapViewOfFile(reinterpret_cast<void*>(nBegin)))
        return false;
    if (nSplit > nBegin && ::MapViewOfFileEx(guard.hSection.load(), FILE_MAP_READ, 0, 0, nSplit - nBegin,
                                             reinterpret_cast<void*>(nBegin)) == nullptr)
        return false;
    if (::VirtualAlloc(reinterpret_cast<void*>(nSplit), nZerosFrom - nSplit, MEM_RESERVE | MEM_COMMIT, PAGE_READONLY) ==
        nullptr)
        return false;
    guard.nZerosFrom.store(nSplit);
    guard.bCut.store(true);
    return true;
}

SGuardedMapping* GuardHolding(uintptr_t nAddress) {
    for (SGuardedMapping& guard : g_aGuards) {
        const int nState = guard.nState.load(std::memory_order_acquire);
        if ((nState == 2 || nState == 3) && nAddress >= guard.nBegin.load() && nAddress < guard.nEnd.load())
            return &guard;
    }
    return nullptr;
}

void WriteBusErrorMessage() {
    if (const char* szMessage = g_szBusErrorMessage.load()) {
        DWORD nWritten = 0;
        ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), szMessage, static_cast<DWORD>(std::strlen(szMessage)), &nWritten,
                    nullptr);
    }
}

LONG CALLBACK OnMappedReadFault(EXCEPTION_POINTERS* pException) {
    const EXCEPTION_RECORD* pRecord = pException->ExceptionRecord;
    const DWORD nCode = pRecord->ExceptionCode;
    // both codes say in their first parameters whether the access was a read (0) and where it went
    if ((nCode != EXCEPTION_IN_PAGE_ERROR && nCode != EXCEPTION_ACCESS_VIOLATION) || pRecord->NumberParameters < 2 ||
        pRecord->ExceptionInformation[0] != 0)
        return EXCEPTION_CONTINUE_SEARCH;
    const auto nAddress = static_cast<uintptr_t>(pRecord->ExceptionInformation[1]);
    SGuardedMapping* pGuard = GuardHolding(nAddress);
    if (pGuard == nullptr) {
        // any other page that cannot come in ends the process, as it would have, without unfinished files
        if (nCode == EXCEPTION_IN_PAGE_ERROR) {
            WriteBusErrorMessage();
            RemoveUnfinishedFiles();
        }
        return EXCEPTION_CONTINUE_SEARCH;
    }
    for (;;) {
        // another thread is rebuilding the region, whose pages are missing meanwhile
        while (pGuard->nState.load(std::memory_order_acquire) == 3)
            ::Sleep(0);
        MEMORY_BASIC_INFORMATION info{};
        if (::VirtualQuery(reinterpret_cast<void*>(nAddress), &info, sizeof info) != sizeof info)
            return EXCEPTION_CONTINUE_SEARCH;
        // the zeros are in place now: the read is made again
        if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE)
            return EXCEPTION_CONTINUE_EXECUTION;
        if (info.State != MEM_COMMIT || info.Type != MEM_MAPPED) {
            if (pGuard->nState.load(std::memory_order_acquire) == 3)
                continue;
            return EXCEPTION_CONTINUE_SEARCH;
        }
        // A page of the file that could not come in: Windows raises an in-page error for it, Wine an
        // access violation on a page that is there
        int nGuarded = 2;
        if (!pGuard->nState.compare_exchange_strong(nGuarded, 3))
            continue;
        const bool bRebuilt = ZeroFromFault(*pGuard, nAddress);
        pGuard->nState.store(2, std::memory_order_release);
        if (bRebuilt)
            return EXCEPTION_CONTINUE_EXECUTION;
        WriteBusErrorMessage();
        RemoveUnfinishedFiles();
        return EXCEPTION_CONTINUE_SEARCH;
    }
}

void InstallBusErrorHandler() {
    static std::atomic<bool> bInstalled{false};
    if (bInstalled.exchange(true))
        return;
    SYSTEM_INFO system{};
    ::GetSystemInfo(&system);
    g_nGranularity.store(system.dwAllocationGranularity);
    // first in the chain: a guarded read is answered before anything else sees it
    ::AddVectoredExceptionHandler(1, OnMappedReadFault);
}

int GuardMapping(const void* pData, size_t nLength, HANDLE hSection) {
    for (int i = 0; i < g_nGuards; ++i) {
        int nFree = 0;
        if (g_aGuards[i].nState.compare_exchange_strong(nFree, 1)) {
            const auto nBegin = reinterpret_cast<uintptr_t>(pData);
            g_aGuards[i].nBegin.store(nBegin);
            g_aGuards[i].nEnd.store(nBegin + nLength);
            g_aGuards[i].nZerosFrom.store(nBegin + nLength);
            g_aGuards[i].hSection.store(hSection);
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
    if (file.m_hFile == g_hNoHandle || nLength <= 0 ||
        static_cast<uint64_t>(nLength) > std::numeric_limits<size_t>::max()) {
        m_nLastError = EINVAL;
        return false;
    }
    InstallBusErrorHandler();
    const auto nSize = static_cast<uint64_t>(nLength);
    CWinHandle section(::CreateFileMappingW(file.m_hFile, nullptr, PAGE_READONLY, static_cast<DWORD>(nSize >> 32),
                                            static_cast<DWORD>(nSize), nullptr));
    if (!section.IsOpen()) {
        m_nLastError = LastWindowsErrno();
        return false;
    }
    void* pData = ::MapViewOfFile(section.Get(), FILE_MAP_READ, 0, 0, static_cast<size_t>(nLength));
    if (pData == nullptr) {
        m_nLastError = LastWindowsErrno();
        return false;
    }
    // a mapping the handler does not know would end the process when a page cannot come in
    m_nGuard = GuardMapping(pData, static_cast<size_t>(nLength), section.Get());
    if (m_nGuard < 0) {
        ::UnmapViewOfFile(pData);
        m_nLastError = ENOMEM;
        return false;
    }
    section.Release();
    m_pData = pData;
    m_nLength = static_cast<size_t>(nLength);
    m_nLastError = 0;
    return true;
}

void CMappedRegion::Unmap() {
    if (m_pData == nullptr)
        return;
    SGuardedMapping& guard = g_aGuards[m_nGuard];
    const auto nBegin = reinterpret_cast<uintptr_t>(m_pData);
    const uintptr_t nZerosFrom = guard.nZerosFrom.load();
    if (nZerosFrom > nBegin)
        ::UnmapViewOfFile(m_pData);
    if (nZerosFrom < nBegin + m_nLength) {
        // each cut added a block of zero pages below the one before
        for (uintptr_t nAt = nZerosFrom; nAt < nBegin + m_nLength;) {
            MEMORY_BASIC_INFORMATION info{};
            if (::VirtualQuery(reinterpret_cast<void*>(nAt), &info, sizeof info) != sizeof info)
                break;
            ::VirtualFree(info.AllocationBase, 0, MEM_RELEASE);
            nAt = reinterpret_cast<uintptr_t>(info.BaseAddress) + info.RegionSize;
        }
    }
    ::CloseHandle(guard.hSection.exchange(nullptr));
    guard.nState.store(0, std::memory_order_release);
    m_nGuard = -1;
    m_pData = nullptr;
    m_nLength = 0;
}

bool CMappedRegion::WasCut() const {
    return m_nGuard >= 0 && g_aGuards[m_nGuard].bCut.load();
}

void CMappedRegion::AdviseSequential() const {
    // the cache manager reads ahead of sequential page faults by itself
}

void CMappedRegion::Release(size_t nOffset, size_t nLength) const {
    // unlocking pages that are not locked takes them out of the process's working set; they stay in the
    // system's cache and are read again from there when touched
    if (m_pData != nullptr && nOffset < m_nLength)
        ::VirtualUnlock(static_cast<unsigned char*>(m_pData) + nOffset, std::min(nLength, m_nLength - nOffset));
}

void CMappedRegion::ReleaseWithin(size_t nOffset, size_t nLength) const {
    if (nOffset >= m_nLength)
        return;
    SYSTEM_INFO system{};
    ::GetSystemInfo(&system);
    const size_t nPage = system.dwPageSize;
    const size_t nEnd = nOffset + std::min(nLength, m_nLength - nOffset);
    const size_t nFirst = (nOffset + nPage - 1) / nPage * nPage;
    const size_t nLast = nEnd / nPage * nPage;
    if (nFirst < nLast)
        Release(nFirst, nLast - nFirst);
}
