#include "output_file.h"

#include "raw_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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

} // namespace

// ---- CFolder ----

CFolder::~CFolder() {
    Close();
}

CFolder::CFolder(CFolder&& other) noexcept : m_nFd(std::exchange(other.m_nFd, -1)), m_nLastError(other.m_nLastError) {}

CFolder& CFolder::operator=(CFolder&& other) noexcept {
    if (this != &other) {
        Close();
        m_nFd = std::exchange(other.m_nFd, -1);
        m_nLastError = other.m_nLastError;
    }
    return *this;
}

bool CFolder::Open(const std::string& strPath) {
    Close();
    m_nFd = OpenRetrying(AT_FDCWD, strPath.empty() ? "" : strPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    m_nLastError = m_nFd < 0 ? errno : 0;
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
        return true;
    }
    m_nLastError = errno;
    // with O_DIRECTORY a link reports ENOTDIR; tell it apart from a file in the way
    struct stat st {};
    if (::fstatat(parent.m_nFd, strName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
        m_nLastError = ELOOP;
    return false;
}

void CFolder::Close() {
    CloseQuietly(m_nFd);
}

// ---- COutputFile ----

COutputFile::~COutputFile() {
    CloseQuietly(m_nFd);
}

bool COutputFile::OpenAt(int nDirFd, const std::string& strName, const CRawFile* pKeep) {
    CloseQuietly(m_nFd);
    if (strName.empty() || strName == "." || strName == "..") {
        m_nLastError = EISDIR;
        return false;
    }
    if (strName.find('/') != std::string::npos) {
        m_nLastError = EINVAL;
        return false;
    }
    const char* szName = strName.c_str();
    // O_NONBLOCK keeps a pipe of that name from blocking the open; it does not matter for regular files.
    const int nFlags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    for (int nAttempt = 0; nAttempt < 3; ++nAttempt) {
        struct stat st {};
        bool bExists = ::fstatat(nDirFd, szName, &st, AT_SYMLINK_NOFOLLOW) == 0;
        uint64_t nKeepDevice = 0, nKeepFile = 0;
        if (bExists && S_ISREG(st.st_mode) && pKeep != nullptr && pKeep->Identity(nKeepDevice, nKeepFile) &&
            static_cast<uint64_t>(st.st_dev) == nKeepDevice && static_cast<uint64_t>(st.st_ino) == nKeepFile) {
            // emptying the file that is being read would lose it and what is still to be read from it
            m_nLastError = EBUSY;
            return false;
        }
        if (bExists && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
            // a link, pipe, socket or device is replaced by the new file rather than written through
            if (::unlinkat(nDirFd, szName, 0) != 0 && errno != ENOENT) {
                m_nLastError = errno;
                return false;
            }
        }
        m_nFd = OpenRetrying(nDirFd, szName, nFlags, 0666);
        if (m_nFd >= 0)
            break;
        m_nLastError = errno;
        // another link may have appeared between the look and the open: look again
        if (m_nLastError != ELOOP && m_nLastError != ENXIO)
            return false;
    }
    if (m_nFd < 0)
        return false;
    return KeepOnlyRegularFile();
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

bool COutputFile::CreateIn(const CFolder& folder, const std::string& strName, const CRawFile* pKeep) {
    if (!folder.IsOpen()) {
        CloseQuietly(m_nFd);
        m_nLastError = folder.LastError() ? folder.LastError() : EBADF;
        return false;
    }
    return OpenAt(folder.m_nFd, strName, pKeep);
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
    CloseQuietly(m_nFd);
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

bool COutputFile::OpenExisting(const std::string& strPath) {
    CloseQuietly(m_nFd);
    m_nFd = OpenRetrying(AT_FDCWD, strPath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC, 0);
    if (m_nFd < 0) {
        m_nLastError = errno;
        return false;
    }
    return KeepOnlyRegularFile();
}

bool COutputFile::Write(const void* pData, size_t nCount) {
    if (m_nFd < 0) {
        m_nLastError = EBADF;
        return false;
    }
    auto* p = static_cast<const unsigned char*>(pData);
    while (nCount > 0) {
        ssize_t n = ::write(m_nFd, p, nCount);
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
        p += n;
        nCount -= static_cast<size_t>(n);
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
    return true;
}

bool COutputFile::Close() {
    if (m_nFd < 0)
        return true;
    int nResult = ::close(m_nFd);
    m_nFd = -1;
    // after EINTR the descriptor is gone all the same on Linux
    if (nResult != 0 && errno != EINTR) {
        m_nLastError = errno;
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
