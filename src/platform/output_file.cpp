// SPDX-License-Identifier: MIT
// The parts of CFolder and COutputFile that are the same on every system: the fault plan, the order
// of a gathered write, moving and closing. The system's side is in output_file_posix.cpp and
// output_file_win32.cpp.
#include "output_file.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace {

std::atomic<const COutputFaultPlan*> g_pFaultPlan{nullptr};

} // namespace

const COutputFaultPlan* SetOutputFaultPlan(const COutputFaultPlan* pPlan) {
    return g_pFaultPlan.exchange(pPlan, std::memory_order_acq_rel);
}

// ---- CFolder ----

CFolder::~CFolder() {
    Close();
}

CFolder::CFolder(CFolder&& other) noexcept
    : m_hFolder(std::exchange(other.m_hFolder, g_hNoHandle)), m_nLastError(other.m_nLastError),
      m_strPath(std::move(other.m_strPath)) {}

CFolder& CFolder::operator=(CFolder&& other) noexcept {
    if (this != &other) {
        Close();
        m_hFolder = std::exchange(other.m_hFolder, g_hNoHandle);
        m_nLastError = other.m_nLastError;
        m_strPath = std::move(other.m_strPath);
    }
    return *this;
}

// ---- COutputFile ----

COutputFile::~COutputFile() {
    Discard();
}

bool COutputFile::Write(const void* pData, size_t nCount) {
    SWritePart part{pData, nCount};
    return WriteParts(&part, 1);
}

bool COutputFile::WriteParts(SWritePart* pParts, size_t nParts) {
    if (!IsOpen()) {
        m_nLastError = EBADF;
        return false;
    }
    while (nParts > 0) {
        if (pParts->nLength == 0) {
            ++pParts;
            --nParts;
            continue;
        }
        const SWritePart* pCall = pParts;
        size_t nCalls = std::min(nParts, g_nMaxWriteParts);
        SWritePart planned{};
        if (g_pFaultPlan.load(std::memory_order_relaxed) != nullptr) {
            // under a fault plan, only what fits of the first part is written, as under a size limit
            const size_t nRoom = PlannedRoom(pParts->nLength);
            if (nRoom == 0)
                return false;
            planned = {pParts->pData, nRoom};
            pCall = &planned;
            nCalls = 1;
        }
        const int64_t n = WriteOnce(pCall, nCalls);
        if (n < 0)
            return false;
        if (n == 0) {
            m_nLastError = ENOSPC;
            return false;
        }
        m_nBytesWritten += n;
        // a short write leaves the rest of the parts for the next call
        auto nDone = static_cast<size_t>(n);
        while (nParts > 0 && nDone >= pParts->nLength) {
            nDone -= pParts->nLength;
            ++pParts;
            --nParts;
        }
        if (nParts > 0) {
            pParts->pData = static_cast<const unsigned char*>(pParts->pData) + nDone;
            pParts->nLength -= nDone;
        }
    }
    return true;
}

size_t COutputFile::PlannedRoom(size_t nCount) {
    const COutputFaultPlan* pPlan = g_pFaultPlan.load(std::memory_order_acquire);
    if (pPlan == nullptr)
        return nCount;
    const int64_t nLeft = pPlan->nBytesPerFile - m_nBytesWritten;
    if (nLeft <= 0) {
        m_nLastError = pPlan->nWriteError;
        return 0;
    }
    return static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(nCount), nLeft));
}

int COutputFile::PlannedError(int COutputFaultPlan::*pError) {
    const COutputFaultPlan* pPlan = g_pFaultPlan.load(std::memory_order_acquire);
    return pPlan != nullptr ? pPlan->*pError : 0;
}
