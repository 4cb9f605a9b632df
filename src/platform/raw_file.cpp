// SPDX-License-Identifier: MIT
#include "raw_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

CRawFile::~CRawFile() {
    Close();
}

CRawFile::CRawFile(CRawFile&& other) noexcept
    : m_nFd(std::exchange(other.m_nFd, -1)), m_nLastError(other.m_nLastError),
      m_bNotRegularFile(other.m_bNotRegularFile) {}

CRawFile& CRawFile::operator=(CRawFile&& other) noexcept {
    if (this != &other) {
        Close();
        m_nFd = std::exchange(other.m_nFd, -1);
        m_nLastError = other.m_nLastError;
        m_bNotRegularFile = other.m_bNotRegularFile;
    }
    return *this;
}

bool CRawFile::OpenForReading(const std::string& strPath) {
    Close();
    m_bNotRegularFile = false;
    // POSIX reads never lock others out, which is the sharing the carrier image needs. O_NONBLOCK keeps
    // the open of a FIFO without a writer (or of a device) from waiting; only a regular file is kept.
    int nFd;
    do {
        nFd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (nFd < 0 && errno == EINTR);
    if (nFd < 0) {
        m_nLastError = errno;
        return false;
    }
    struct stat st {};
    if (::fstat(nFd, &st) != 0) {
        m_nLastError = errno;
        ::close(nFd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        m_bNotRegularFile = true;
        m_nLastError = S_ISDIR(st.st_mode) ? EISDIR : 0;
        ::close(nFd);
        return false;
    }
    int nFlags = ::fcntl(nFd, F_GETFL);
    if (nFlags < 0 || ::fcntl(nFd, F_SETFL, nFlags & ~O_NONBLOCK) != 0) {
        m_nLastError = errno;
        ::close(nFd);
        return false;
    }
    m_nFd = nFd;
    m_nLastError = 0;
    return true;
}

void CRawFile::Close() {
    if (m_nFd >= 0) {
        ::close(m_nFd);
        m_nFd = -1;
    }
}

int64_t CRawFile::Length() const {
    struct stat st {};
    if (m_nFd < 0 || ::fstat(m_nFd, &st) != 0)
        return -1;
    return static_cast<int64_t>(st.st_size);
}

bool CRawFile::Identity(uint64_t& nDevice, uint64_t& nFile) const {
    struct stat st {};
    if (m_nFd < 0 || ::fstat(m_nFd, &st) != 0)
        return false;
    nDevice = static_cast<uint64_t>(st.st_dev);
    nFile = static_cast<uint64_t>(st.st_ino);
    return true;
}

bool CRawFile::Seek(int64_t nOffset) {
    if (m_nFd < 0 || nOffset < 0)
        return false;
    if (::lseek(m_nFd, static_cast<off_t>(nOffset), SEEK_SET) < 0) {
        m_nLastError = errno;
        return false;
    }
    return true;
}

namespace {

// Reads until nCount bytes arrived or the file ends, through readSome(pTo, nLeft, nDone) (a read or a
// pread); the count that arrived, or -1 with errno in nError.
template <class ReadSome> int64_t ReadFully(void* pBuffer, size_t nCount, int& nError, ReadSome readSome) {
    auto* p = static_cast<unsigned char*>(pBuffer);
    size_t nDone = 0;
    while (nDone < nCount) {
        ssize_t n = readSome(p + nDone, nCount - nDone, nDone);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            nError = errno;
            return -1;
        }
        if (n == 0)
            break;
        nDone += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(nDone);
}

} // namespace

int64_t CRawFile::ReadUpTo(void* pBuffer, size_t nCount) {
    if (m_nFd < 0)
        return -1;
    return ReadFully(pBuffer, nCount, m_nLastError,
                     [this](unsigned char* pTo, size_t nLeft, size_t) { return ::read(m_nFd, pTo, nLeft); });
}

int64_t CRawFile::ReadUpToAt(int64_t nOffset, void* pBuffer, size_t nCount) {
    if (m_nFd < 0 || nOffset < 0)
        return -1;
    return ReadFully(pBuffer, nCount, m_nLastError, [&](unsigned char* pTo, size_t nLeft, size_t nDone) {
        return ::pread(m_nFd, pTo, nLeft, static_cast<off_t>(nOffset) + static_cast<off_t>(nDone));
    });
}

int CRawFile::ReleaseDescriptor() {
    return std::exchange(m_nFd, -1);
}

bool CRawFile::ReadExact(void* pBuffer, size_t nCount) {
    return ReadUpTo(pBuffer, nCount) == static_cast<int64_t>(nCount);
}
