// SPDX-License-Identifier: MIT
#include "output_file.h"

#include "raw_file.h"
#include "unfinished_files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/uio.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

int OpenRetrying(int nDirFd, const char* szName, int nFlags, mode_t nMode) {
    int nFd;
    do {
        nFd = ::openat(nDirFd, szName, nFlags, nMode);
    } while (nFd < 0 && errno == EINTR);
    return nFd;
}

void CloseQuietly(int& nFd) {
    if (nFd >= 0) {
        ::close(nFd);
        nFd = -1;
    }
}

bool IsPlainName(const std::string& strName) {
    return !strName.empty() && strName != "." && strName != ".." && strName.find('/') == std::string::npos;
}

std::string JoinPath(const std::string& strFolder, const std::string& strName) {
    if (strFolder.empty() || strFolder.back() == '/')
        return strFolder + strName;
    return strFolder + "/" + strName;
}

// The permissions a new file gets: what 0666 leaves of the process's file mode mask. The mask can only
// be read by setting it, so it is read once.
mode_t NewFileMode() {
    static const mode_t nMode = [] {
        mode_t nMask = ::umask(077);
        ::umask(nMask);
        return static_cast<mode_t>(0666 & ~nMask);
    }();
    return nMode;
}

// A name for the unfinished file beside strName: hidden, unique to this attempt, and within the file
// system's limit on the length of a name.
std::string TemporaryNameFor(const std::string& strName) {
    static std::atomic<uint64_t> nCounter{std::random_device{}()};
    static const char aDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    uint64_t nValue = nCounter.fetch_add(0x9E3779B97F4A7C15ULL) ^ static_cast<uint64_t>(::getpid());
    std::string strUnique;
    for (int i = 0; i < 8; ++i, nValue /= 36)
        strUnique += aDigits[nValue % 36];
    std::string strPrefix = ".unquelm-" + strUnique + "-";
    constexpr size_t nMaxName = NAME_MAX;
    return strPrefix + strName.substr(0, nMaxName - strPrefix.size());
}

std::atomic<const COutputFaultPlan*> g_pFaultPlan{nullptr};

// The fault plan's error for Sync or Close (0: none planned).
int PlannedError(int COutputFaultPlan::*pError) {
    const COutputFaultPlan* pPlan = g_pFaultPlan.load(std::memory_order_acquire);
    return pPlan != nullptr ? pPlan->*pError : 0;
}

} // namespace

const COutputFaultPlan* SetOutputFaultPlan(const COutputFaultPlan* pPlan) {
    return g_pFaultPlan.exchange(pPlan, std::memory_order_acq_rel);
}

// ---- CFolder ----

CFolder::~CFolder() {
    Close();
}

CFolder::CFolder(CFolder&& other) noexcept
    : m_nFd(std::exchange(other.m_nFd, -1)), m_nLastError(other.m_nLastError), m_strPath(std::move(other.m_strPath)) {}

CFolder& CFolder::operator=(CFolder&& other) noexcept {
    if (this != &other) {
        Close();
        m_nFd = std::exchange(other.m_nFd, -1);
        m_nLastError = other.m_nLastError;
        m_strPath = std::move(other.m_strPath);
    }
    return *this;
}

bool CFolder::Open(const std::string& strPath) {
    Close();
    m_nFd = OpenRetrying(AT_FDCWD, strPath.empty() ? "" : strPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    m_nLastError = m_nFd < 0 ? errno : 0;
    m_strPath = strPath;
    return m_nFd >= 0;
}

bool CFolder::OpenSubFolder(const CFolder& parent, const std::string& strName) {
    Close();
    if (!IsPlainName(strName)) {
        m_nLastError = EINVAL;
        return false;
    }
    if (::mkdirat(parent.m_nFd, strName.c_str(), 0777) != 0 && errno != EEXIST) {
        m_nLastError = errno;
        return false;
    }
    // O_NOFOLLOW makes a link of that name fail instead of leading somewhere else
    m_nFd = OpenRetrying(parent.m_nFd, strName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
    if (m_nFd >= 0) {
        m_nLastError = 0;
        m_strPath = JoinPath(parent.m_strPath, strName);
        return true;
    }
    m_nLastError = errno;
    // with O_DIRECTORY a link reports ENOTDIR; tell it apart from a file in the way
    struct stat st {};
    if (::fstatat(parent.m_nFd, strName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
        m_nLastError = ELOOP;
    return false;
}

int64_t CFolder::AvailableBytes() {
    struct statvfs fs;
    if (::fstatvfs(m_nFd, &fs) != 0) {
        m_nLastError = errno;
        return -1;
    }
    // a product beyond the range means more than any entry can declare
    if (fs.f_frsize != 0 && fs.f_bavail > static_cast<uint64_t>(INT64_MAX) / fs.f_frsize)
        return INT64_MAX;
    return static_cast<int64_t>(fs.f_bavail * fs.f_frsize);
}

void CFolder::Close() {
    CloseQuietly(m_nFd);
}

// ---- COutputFile ----

COutputFile::~COutputFile() {
    Discard();
}

bool COutputFile::MayTakeName(int nDirFd, const std::string& strName) {
    if (strName.empty() || strName == "." || strName == "..") {
        m_nLastError = EISDIR;
        return false;
    }
    if (strName.find('/') != std::string::npos) {
        m_nLastError = EINVAL;
        return false;
    }
    struct stat st {};
    if (::fstatat(nDirFd, strName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return true;
    if (m_bKeepExisting) {
        m_nLastError = EEXIST;
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        m_nLastError = EISDIR;
        return false;
    }
    if (S_ISREG(st.st_mode) && m_bHasKeep && static_cast<uint64_t>(st.st_dev) == m_nKeepDevice &&
        static_cast<uint64_t>(st.st_ino) == m_nKeepFile) {
        // replacing the file that is being read would lose the carrier
        m_nLastError = EBUSY;
        return false;
    }
    return true;
}

bool COutputFile::OpenAt(const CFolder& folder, const std::string& strName, const CRawFile* pKeep, bool bKeepExisting) {
    Discard();
    m_nBytesWritten = 0;
    m_bKeepExisting = bKeepExisting;
    m_bHasKeep = pKeep != nullptr && pKeep->Identity(m_nKeepDevice, m_nKeepFile);
    if (!MayTakeName(folder.m_nFd, strName))
        return false;
    m_nDirFd = ::fcntl(folder.m_nFd, F_DUPFD_CLOEXEC, 0);
    if (m_nDirFd < 0) {
        m_nLastError = errno;
        return false;
    }
    for (int nAttempt = 0; nAttempt < 16; ++nAttempt) {
        std::string strTemp = TemporaryNameFor(strName);
        // O_EXCL with O_NOFOLLOW: never an existing file, never through a link
        m_nFd = OpenRetrying(m_nDirFd, strTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_nFd >= 0) {
            m_strTempName = std::move(strTemp);
            m_strFinalName = strName;
            m_nUnfinishedSlot = RegisterUnfinishedFile(JoinPath(folder.m_strPath, m_strTempName));
            m_nLastError = 0;
            return true;
        }
        m_nLastError = errno;
        if (m_nLastError != EEXIST)
            break;
    }
    CloseQuietly(m_nDirFd);
    return false;
}

bool COutputFile::PutInPlace() {
    if (::fchmod(m_nFd, NewFileMode()) != 0) {
        m_nLastError = errno;
        return false;
    }
    int nResult = ::close(m_nFd);
    m_nFd = -1;
    if (nResult != 0 && errno != EINTR) {
        m_nLastError = errno;
        return false;
    }
    if (int nPlanned = PlannedError(&COutputFaultPlan::nCloseError)) {
        m_nLastError = nPlanned;
        return false;
    }
    // without replacing, a name that appeared meanwhile is kept: the rename then fails with EEXIST
    if (::renameat2(m_nDirFd, m_strTempName.c_str(), m_nDirFd, m_strFinalName.c_str(),
                    m_bKeepExisting ? RENAME_NOREPLACE : 0) != 0) {
        m_nLastError = errno;
        return false;
    }
    m_strTempName.clear();
    return true;
}

bool COutputFile::SetFinalName(const std::string& strName) {
    if (m_strTempName.empty()) {
        m_nLastError = EBADF;
        return false;
    }
    if (!MayTakeName(m_nDirFd, strName))
        return false;
    m_strFinalName = strName;
    return true;
}

void COutputFile::ForgetTemporary() {
    if (!m_strTempName.empty())
        ::unlinkat(m_nDirFd, m_strTempName.c_str(), 0);
    m_strTempName.clear();
    m_strFinalName.clear();
    UnregisterUnfinishedFile(m_nUnfinishedSlot);
    m_nUnfinishedSlot = -1;
    CloseQuietly(m_nDirFd);
}

void COutputFile::Discard() {
    CloseQuietly(m_nFd);
    ForgetTemporary();
}

bool COutputFile::KeepOnlyRegularFile() {
    struct stat st {};
    if (::fstat(m_nFd, &st) != 0 || !S_ISREG(st.st_mode)) {
        m_nLastError = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        CloseQuietly(m_nFd);
        return false;
    }
    // opened without blocking so that a pipe of that name cannot hang the run; writes may block again
    ::fcntl(m_nFd, F_SETFL, ::fcntl(m_nFd, F_GETFL) & ~O_NONBLOCK);
    m_nLastError = 0;
    return true;
}

bool COutputFile::CreateIn(const CFolder& folder, const std::string& strName, const CRawFile* pKeep,
                           bool bKeepExisting) {
    if (!folder.IsOpen()) {
        CloseQuietly(m_nFd);
        m_nLastError = folder.LastError() ? folder.LastError() : EBADF;
        return false;
    }
    return OpenAt(folder, strName, pKeep, bKeepExisting);
}

bool COutputFile::Create(const std::string& strPath) {
    auto nSlash = strPath.rfind('/');
    std::string strFolder = nSlash == std::string::npos ? "." : nSlash == 0 ? "/" : strPath.substr(0, nSlash);
    std::string strName = nSlash == std::string::npos ? strPath : strPath.substr(nSlash + 1);
    CFolder folder;
    if (!folder.Open(strFolder)) {
        CloseQuietly(m_nFd);
        m_nLastError = folder.LastError();
        return false;
    }
    return CreateIn(folder, strName);
}

bool COutputFile::CreateNewPrivate(std::string& strPath) {
    Discard();
    m_nBytesWritten = 0;
    // O_EXCL also refuses a link of that name, dangling or not
    m_nFd = OpenRetrying(AT_FDCWD, strPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_nFd >= 0) {
        m_nLastError = 0;
        return true;
    }
    m_nLastError = errno;
    if (m_nLastError != EEXIST)
        return false;
    auto nSlash = strPath.rfind('/');
    auto nDot = strPath.rfind('.');
    size_t nSuffix =
        (nDot != std::string::npos && (nSlash == std::string::npos || nDot > nSlash)) ? strPath.size() - nDot : 0;
    std::string strTemplate =
        strPath.substr(0, strPath.size() - nSuffix) + "-XXXXXX" + strPath.substr(strPath.size() - nSuffix);
    // mkostemps makes the file exclusively with owner-only permissions
    m_nFd = ::mkostemps(strTemplate.data(), static_cast<int>(nSuffix), O_CLOEXEC);
    if (m_nFd < 0) {
        m_nLastError = errno;
        return false;
    }
    strPath = strTemplate;
    m_nLastError = 0;
    return true;
}

bool COutputFile::CreateNameless(const std::string& strFolder, std::string& strPath) {
    Discard();
    m_nBytesWritten = 0;
    m_nFd = OpenRetrying(AT_FDCWD, strFolder.c_str(), O_RDWR | O_TMPFILE | O_EXCL | O_CLOEXEC, 0600);
    if (m_nFd >= 0) {
        m_nLastError = 0;
        return true;
    }
    if (!CreateNewPrivate(strPath))
        return false;
    int nSlot = RegisterUnfinishedFile(strPath);
    ::unlink(strPath.c_str());
    UnregisterUnfinishedFile(nSlot);
    return true;
}

bool COutputFile::OpenExisting(const std::string& strPath) {
    Discard();
    m_nBytesWritten = 0;
    m_nFd = OpenRetrying(AT_FDCWD, strPath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC, 0);
    if (m_nFd < 0) {
        m_nLastError = errno;
        return false;
    }
    return KeepOnlyRegularFile();
}

bool COutputFile::Write(const void* pData, size_t nCount) {
    iovec part{const_cast<void*>(pData), nCount};
    return WriteParts(&part, 1);
}

bool COutputFile::WriteParts(struct iovec* pParts, int nParts) {
    if (m_nFd < 0) {
        m_nLastError = EBADF;
        return false;
    }
    while (nParts > 0) {
        if (pParts->iov_len == 0) {
            ++pParts;
            --nParts;
            continue;
        }
        const iovec* pCall = pParts;
        int nCalls = std::min(nParts, IOV_MAX);
        iovec planned{};
        if (g_pFaultPlan.load(std::memory_order_relaxed) != nullptr) {
            // under a fault plan, only what fits of the first part is written, as under a size limit
            const size_t nRoom = PlannedRoom(pParts->iov_len);
            if (nRoom == 0)
                return false;
            planned = {pParts->iov_base, nRoom};
            pCall = &planned;
            nCalls = 1;
        }
        ssize_t n = ::writev(m_nFd, pCall, nCalls);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            m_nLastError = errno;
            return false;
        }
        if (n == 0) {
            m_nLastError = ENOSPC;
            return false;
        }
        m_nBytesWritten += n;
        // a short write leaves the rest of the parts for the next call
        auto nDone = static_cast<size_t>(n);
        while (nParts > 0 && nDone >= pParts->iov_len) {
            nDone -= pParts->iov_len;
            ++pParts;
            --nParts;
        }
        if (nParts > 0) {
            pParts->iov_base = static_cast<unsigned char*>(pParts->iov_base) + nDone;
            pParts->iov_len -= nDone;
        }
    }
    return true;
}

bool COutputFile::CopyFrom(const CRawFile& source, int64_t nOffset, int64_t nCount) {
    if (m_nFd < 0 || source.Descriptor() < 0) {
        m_nLastError = EBADF;
        return false;
    }
    auto nFrom = static_cast<off_t>(nOffset);
    while (nCount > 0) {
        const auto nStep = PlannedRoom(static_cast<size_t>(std::min<int64_t>(nCount, int64_t{1} << 30)));
        if (nStep == 0)
            return false;
        ssize_t n = ::copy_file_range(source.Descriptor(), &nFrom, m_nFd, nullptr, nStep, 0);
        if (n > 0) {
            m_nBytesWritten += n;
            nCount -= n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // between file systems, or where the kernel or file system cannot
        if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EBADF ||
                      errno == ETXTBSY))
            return CopyThroughMemory(source, nFrom, nCount);
        m_nLastError = n < 0 ? errno : EIO;
        return false;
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

bool COutputFile::CopyThroughMemory(const CRawFile& source, int64_t nFrom, int64_t nCount) {
    std::vector<unsigned char> buffer(static_cast<size_t>(std::min<int64_t>(nCount, int64_t{1} << 20)));
    while (nCount > 0) {
        const auto nStep = static_cast<size_t>(std::min<int64_t>(nCount, static_cast<int64_t>(buffer.size())));
        ssize_t n = ::pread(source.Descriptor(), buffer.data(), nStep, static_cast<off_t>(nFrom));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_nLastError = n < 0 ? errno : EIO;
            return false;
        }
        if (!Write(buffer.data(), static_cast<size_t>(n)))
            return false;
        nFrom += n;
        nCount -= n;
    }
    return true;
}

bool COutputFile::Truncate(int64_t nLength) {
    if (m_nFd < 0 || nLength < 0) {
        m_nLastError = m_nFd < 0 ? EBADF : EINVAL;
        return false;
    }
    int nResult;
    do {
        nResult = ::ftruncate(m_nFd, static_cast<off_t>(nLength));
    } while (nResult != 0 && errno == EINTR);
    if (nResult != 0) {
        m_nLastError = errno;
        return false;
    }
    return true;
}

int64_t COutputFile::Length() {
    struct stat st {};
    if (m_nFd < 0 || ::fstat(m_nFd, &st) != 0) {
        m_nLastError = m_nFd < 0 ? EBADF : errno;
        return -1;
    }
    return static_cast<int64_t>(st.st_size);
}

bool COutputFile::Sync() {
    if (m_nFd < 0 || ::fsync(m_nFd) != 0) {
        m_nLastError = m_nFd < 0 ? EBADF : errno;
        return false;
    }
    if (int nPlanned = PlannedError(&COutputFaultPlan::nSyncError)) {
        m_nLastError = nPlanned;
        return false;
    }
    return true;
}

bool COutputFile::Close() {
    if (!m_strTempName.empty()) {
        bool bPlaced = m_nFd >= 0 && PutInPlace();
        if (!bPlaced && m_nFd < 0 && m_nLastError == 0)
            m_nLastError = EBADF;
        Discard();
        return bPlaced;
    }
    if (m_nFd < 0)
        return true;
    int nResult = ::close(m_nFd);
    m_nFd = -1;
    // after EINTR the descriptor is gone all the same on Linux
    if (nResult != 0 && errno != EINTR) {
        m_nLastError = errno;
        return false;
    }
    if (int nPlanned = PlannedError(&COutputFaultPlan::nCloseError)) {
        m_nLastError = nPlanned;
        return false;
    }
    return true;
}

int COutputFile::ReleaseForReading() {
    if (m_nFd < 0 || ::lseek(m_nFd, 0, SEEK_SET) != 0) {
        m_nLastError = m_nFd < 0 ? EBADF : errno;
        return -1;
    }
    return std::exchange(m_nFd, -1);
}

bool COutputFile::ReleaseForReading(CRawFile& reader) {
    const int nFd = ReleaseForReading();
    if (nFd < 0)
        return false;
    reader.Close();
    reader.m_nFd = nFd;
    reader.m_nLastError = 0;
    reader.m_bNotRegularFile = false;
    return true;
}

// ---- helpers ----

void CloseDescriptor(int nFd) {
    if (nFd >= 0)
        ::close(nFd);
}

std::string TempFolder() {
    const char* szTmp = std::getenv("TMPDIR");
    return (szTmp != nullptr && *szTmp != '\0') ? std::string(szTmp) : std::string("/tmp");
}

bool IsSameFile(const std::string& strFirst, const std::string& strSecond) {
    struct stat a {
    }, b{};
    return ::stat(strFirst.c_str(), &a) == 0 && ::stat(strSecond.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

bool IsFolder(const std::string& strPath) {
    struct stat st {};
    return ::stat(strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathExists(const std::string& strPath) {
    struct stat st {};
    return ::lstat(strPath.c_str(), &st) == 0;
}

void RemoveFileQuietly(const std::string& strPath) {
    if (!strPath.empty())
        ::unlink(strPath.c_str());
}

std::string SystemErrorText(int nError) {
    return std::strerror(nError);
}
