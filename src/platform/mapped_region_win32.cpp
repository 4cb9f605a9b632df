// SPDX-License-Identifier: MIT
// A file that is mapped cannot be cut short on Windows (SetEndOfFile refuses with ERROR_USER_MAPPED_FILE),
// but a page may still fail to come in: the network share or the removable disk the file is on goes
// away, or, under Wine, a Linux program cuts the file. Windows then raises EXCEPTION_IN_PAGE_ERROR on the
// reading instruction (Wine an access violation). The vectored handler below puts zero pages in place of
// the mapping from the failing page's 64 KiB block on (a view can only start at such a block), marks the
// region as cut and lets the read run again, as the POSIX side does for SIGBUS.
#include "mapped_region.h"

#include "guarded_mappings.h"
#include "raw_file.h"
#include "unfinished_files.h"
#include "win32_error.h"
#include "win32_handle.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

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
    if (nSplit > nBegin && ::MapViewOfFileEx(guard.pSection.load(), FILE_MAP_READ, 0, 0, nSplit - nBegin,
                                             reinterpret_cast<void*>(nBegin)) == nullptr)
        return false;
    if (::VirtualAlloc(reinterpret_cast<void*>(nSplit), nZerosFrom - nSplit, MEM_RESERVE | MEM_COMMIT, PAGE_READONLY) ==
        nullptr)
        return false;
    guard.nZerosFrom.store(nSplit);
    guard.bCut.store(true);
    return true;
}

void WriteBusErrorMessage() {
    if (const char* szMessage = BusErrorMessage()) {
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

} // namespace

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

bool CMappedRegion::MapFile(const CRawFile& file, size_t nLength) {
    const auto nSize = static_cast<uint64_t>(nLength);
    CWinHandle section(::CreateFileMappingW(file.m_hFile, nullptr, PAGE_READONLY, static_cast<DWORD>(nSize >> 32),
                                            static_cast<DWORD>(nSize), nullptr));
    if (!section.IsOpen()) {
        m_nLastError = LastWindowsErrno();
        return false;
    }
    void* pData = ::MapViewOfFile(section.Get(), FILE_MAP_READ, 0, 0, nLength);
    if (pData == nullptr) {
        m_nLastError = LastWindowsErrno();
        return false;
    }
    // a mapping the handler does not know would end the process when a page cannot come in
    m_nGuard = GuardMapping(pData, nLength, section.Get());
    if (m_nGuard < 0) {
        ::UnmapViewOfFile(pData);
        m_nLastError = ENOMEM;
        return false;
    }
    section.Release();
    m_pData = pData;
    m_nLength = nLength;
    m_nLastError = 0;
    return true;
}

void CMappedRegion::Unmap() {
    if (m_pData == nullptr)
        return;
    SGuardedMapping& guard = GuardedMapping(m_nGuard);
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
    ::CloseHandle(guard.pSection.exchange(nullptr));
    guard.nState.store(0, std::memory_order_release);
    m_nGuard = -1;
    m_pData = nullptr;
    m_nLength = 0;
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

size_t CMappedRegion::PageSize() {
    SYSTEM_INFO system{};
    ::GetSystemInfo(&system);
    return system.dwPageSize;
}
