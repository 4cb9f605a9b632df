// SPDX-License-Identifier: MIT
// The parts of CFolder and COutputFile that are the same on every system: the fault plan, the order
// of a gathered write, the life of an unfinished file from its start to its final name or its removal,
// moving, copying through memory and closing. The system's side is in output_file_posix.cpp and
// output_file_win32.cpp.
#include "output_file.h"

#include "raw_file.h"
#include "unfinished_files.h"

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

namespace {

// The installed plan, shared by every output file; null in a normal run, which keeps writes free
// of planned limits.
std::atomic<const COutputFaultPlan*> g_pFaultPlan{nullptr};

} // namespace

const COutputFaultPlan* SetOutputFaultPlan(const COutputFaultPlan* pPlan) {
    // acq_rel pairs with the acquire loads in PlannedRoom and PlannedFailure, so the plan's fields
    // set before installing are seen there.
    return g_pFaultPlan.exchange(pPlan, std::memory_order_acq_rel);
}

// ---- CFolder ----

CFolder::~CFolder() {
    Close();
}

// The moved-from folder keeps no handle, so its destructor's Close does nothing.
CFolder::CFolder(CFolder&& other) noexcept
    : m_hFolder(std::exchange(other.m_hFolder, g_hNoHandle)), m_nLastError(other.m_nLastError),
      m_strPath(std::move(other.m_strPath)) {}

CFolder& CFolder::operator=(CFolder&& other) noexcept {
    // Without this check a self-move would close the handle it is about to take from itself.
    if (this != &other) {
        Close();
        m_hFolder = std::exchange(other.m_hFolder, g_hNoHandle);
        m_nLastError = other.m_nLastError;
        m_strPath = std::move(other.m_strPath);
    }
    return *this;
}

void CFolder::Close() {
    CloseNativeHandle(m_hFolder);
}

// ---- COutputFile ----

COutputFile::~COutputFile() {
    Discard();
}

bool COutputFile::CreateIn(const CFolder& folder, const std::string& strName, const CRawFile* pKeep,
                           bool bKeepExisting) {
    if (!folder.IsOpen()) {
        CloseNativeHandle(m_hFile);
        // A folder that failed to open passes on its own reason; one never opened gives EBADF.
        m_nLastError = folder.LastError() ? folder.LastError() : EBADF;
        return false;
    }
    return OpenAt(folder, strName, pKeep, bKeepExisting);
}

bool COutputFile::Create(const std::string& strPath) {
    std::string strFolder;
    std::string strName;
    SplitPath(strPath, strFolder, strName);
    CFolder folder;
    if (!folder.Open(strFolder)) {
        CloseNativeHandle(m_hFile);
        m_nLastError = folder.LastError();
        return false;
    }
    return CreateIn(folder, strName);
}

bool COutputFile::OpenAt(const CFolder& folder, const std::string& strName, const CRawFile* pKeep, bool bKeepExisting) {
    // Discard drops any earlier file, removing its unfinished temporary, before the counters and
    // keep rules of the new one are set.
    Discard();
    m_nBytesWritten = 0;
    m_bKeepExisting = bKeepExisting;
    // When pKeep gives no identity, no file is guarded as the one to keep.
    m_bHasKeep = pKeep != nullptr && pKeep->Identity(m_nKeepDevice, m_nKeepFile);
    // The name is checked before the temporary is made, so a refused name leaves nothing behind.
    return MayTakeName(folder.m_hFolder, strName) && OpenTemporary(folder, strName);
}

bool COutputFile::SetFinalName(const std::string& strName) {
    // Only a file started by CreateIn or Create has a temporary to rename later.
    if (m_strTempName.empty()) {
        m_nLastError = EBADF;
        return false;
    }
    if (!MayTakeName(m_hFolder, strName))
        return false;
    m_strFinalName = strName;
    return true;
}

void COutputFile::ForgetTemporary() {
    if (!m_strTempName.empty())
        RemoveTemporary();
    // Names and slot are cleared after the removal, so a second call finds nothing to remove; the
    // folder handle kept for the rename goes last.
    m_strTempName.clear();
    m_strFinalName.clear();
    UnregisterUnfinishedFile(m_nUnfinishedSlot);
    m_nUnfinishedSlot = -1;
    CloseNativeHandle(m_hFolder);
}

void COutputFile::Discard() {
    CloseNativeHandle(m_hFile);
    ForgetTemporary();
}

bool COutputFile::Close() {
    if (!m_strTempName.empty()) {
        // Only an open file is placed; one already handed away (ReleaseForReading) fails, with
        // EBADF unless an earlier error is kept, and Discard removes what remains.
        const bool bPlaced = IsOpen() && PutInPlace();
        if (!bPlaced && !IsOpen() && m_nLastError == 0)
            m_nLastError = EBADF;
        Discard();
        return bPlaced;
    }
    // A file with no temporary just closes; closing one already closed counts as success.
    return !IsOpen() || CloseFile();
}

bool COutputFile::CloseFile() {
    if (const int nError = CloseNativeHandle(m_hFile)) {
        m_nLastError = nError;
        return false;
    }
    // A real close error wins over the plan; a planned error is reported with the handle already
    // closed.
    return !PlannedFailure(&COutputFaultPlan::nCloseError);
}

bool COutputFile::ReleaseForReading(CRawFile& reader) {
    if (!IsOpen()) {
        m_nLastError = EBADF;
        return false;
    }
    // The position is reset before the handle moves, so a failure leaves this file still owning
    // it.
    if (!Rewind())
        return false;
    reader.Close();
    reader.m_hFile = std::exchange(m_hFile, g_hNoHandle);
    reader.m_nLastError = 0;
    reader.m_bNotRegularFile = false;
    return true;
}

bool COutputFile::CopyThroughMemory(const CRawFile& source, int64_t nFrom, int64_t nCount) {
    // The buffer holds at most 1 MiB: 3 MiB are copied in three reads and writes, 100 bytes
    // through a 100-byte buffer.
    std::vector<unsigned char> buffer(static_cast<size_t>(std::min<int64_t>(nCount, int64_t{1} << 20)));
    while (nCount > 0) {
        const auto nStep = static_cast<size_t>(std::min<int64_t>(nCount, static_cast<int64_t>(buffer.size())));
        // the source's own position stays where its reader left it
        int nError = 0;
        const int64_t n = CRawFile::ReadHandleAt(source.m_hFile, nFrom, buffer.data(), nStep, nError);
        // A read of zero bytes means the source ended before nCount bytes were copied: EIO.
        if (n <= 0) {
            m_nLastError = n < 0 ? nError : EIO;
            return false;
        }
        if (!Write(buffer.data(), static_cast<size_t>(n)))
            return false;
        nFrom += n;
        nCount -= n;
    }
    return true;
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
        // At most g_nMaxWriteParts parts go to one call; the rest wait for later rounds.
        size_t nCalls = std::min(nParts, g_nMaxWriteParts);
        SWritePart planned{};
        if (g_pFaultPlan.load(std::memory_order_relaxed) != nullptr) {
            // under a fault plan, only what fits of the first part is written, as under a size limit
            const size_t nRoom = PlannedRoom(pParts->nLength);
            // Room 0 means the plan's bytes are used up; PlannedRoom has already set its write
            // error.
            if (nRoom == 0)
                return false;
            planned = {pParts->pData, nRoom};
            pCall = &planned;
            nCalls = 1;
        }
        const int64_t n = WriteOnce(pCall, nCalls);
        if (n < 0)
            return false;
        // A write that takes nothing would repeat forever, so it is reported as a full disk.
        if (n == 0) {
            m_nLastError = ENOSPC;
            return false;
        }
        m_nBytesWritten += n;
        // a short write leaves the rest of the parts for the next call
        auto nDone = static_cast<size_t>(n);
        // Example: parts of 10 and 20 bytes and a write of 15: the first part is dropped with 5
        // left over, and the second moves on by 5 to 15 bytes.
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
    // Example: 100 bytes per file with 90 written leaves 10, so a 50-byte write is cut to 10 and
    // the next write fails.
    const int64_t nLeft = pPlan->nBytesPerFile - m_nBytesWritten;
    if (nLeft <= 0) {
        m_nLastError = pPlan->nWriteError;
        return 0;
    }
    return static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(nCount), nLeft));
}

bool COutputFile::PlannedFailure(int COutputFaultPlan::*pError) {
    const COutputFaultPlan* pPlan = g_pFaultPlan.load(std::memory_order_acquire);
    // pError picks the field to use, nSyncError or nCloseError; with no plan or a zero error the
    // step succeeds.
    const int nError = pPlan != nullptr ? pPlan->*pError : 0;
    if (nError != 0)
        m_nLastError = nError;
    return nError != 0;
}
