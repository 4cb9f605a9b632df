// SPDX-License-Identifier: MIT
#include "raw_file.h"

#include "posix_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Retries the open while a signal interrupts it; when fstat fails the descriptor is closed before
// returning, so the caller never holds it, and nError gets fstat's errno.
int OpenWithoutWaiting(const std::string& strPath, struct stat& st, int& nError) {
    int nFd;
    do {
        nFd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (nFd < 0 && errno == EINTR);
    if (nFd < 0) {
        nError = errno;
        return -1;
    }
    if (::fstat(nFd, &st) != 0) {
        nError = errno;
        ::close(nFd);
        return -1;
    }
    return nFd;
}

bool CRawFile::OpenForReading(const std::string& strPath) {
    Close();
    m_bNotRegularFile = false;
    // POSIX reads never lock others out, which is the sharing the carrier image needs; only a regular
    // file is kept
    struct stat st {};
    const int nFd = OpenWithoutWaiting(strPath, st, m_nLastError);
    if (nFd < 0)
        return false;
    // A FIFO, device or socket leaves LastError at 0, and only a folder gives EISDIR;
    // WasNotRegularFile tells the caller the path was refused for its type.
    if (!S_ISREG(st.st_mode)) {
        m_bNotRegularFile = true;
        m_nLastError = S_ISDIR(st.st_mode) ? EISDIR : 0;
        ::close(nFd);
        return false;
    }
    // O_NONBLOCK was only for the open; it is cleared so that later reads of the regular file
    // block as usual.
    int nFlags = ::fcntl(nFd, F_GETFL);
    if (nFlags < 0 || ::fcntl(nFd, F_SETFL, nFlags & ~O_NONBLOCK) != 0) {
        m_nLastError = errno;
        ::close(nFd);
        return false;
    }
    m_hFile = nFd;
    m_nLastError = 0;
    return true;
}

int64_t CRawFile::Length() const {
    struct stat st {};
    if (m_hFile < 0 || ::fstat(m_hFile, &st) != 0)
        return -1;
    return static_cast<int64_t>(st.st_size);
}

bool CRawFile::Identity(uint64_t& nDevice, uint64_t& nFile) const {
    struct stat st {};
    if (m_hFile < 0 || ::fstat(m_hFile, &st) != 0)
        return false;
    nDevice = static_cast<uint64_t>(st.st_dev);
    nFile = static_cast<uint64_t>(st.st_ino);
    return true;
}

// The offset always counts from the start of the file; a negative one fails without touching
// m_nLastError.
bool CRawFile::Seek(int64_t nOffset) {
    if (m_hFile < 0 || nOffset < 0)
        return false;
    if (::lseek(m_hFile, static_cast<off_t>(nOffset), SEEK_SET) < 0) {
        m_nLastError = errno;
        return false;
    }
    return true;
}

namespace {

// Reads until nCount bytes arrived or the file ends: readSome(pAt, nLeft, nDone) is one call of the
// system's; -1 with the reason in nError after a failing one.
template <typename FReadSome>
int64_t ReadUntilFullOrEnd(void* pBuffer, size_t nCount, int& nError, FReadSome readSome) {
    auto* p = static_cast<unsigned char*>(pBuffer);
    size_t nDone = 0;
    // A short read is followed by another for the rest, an interrupted call is retried, and 0
    // means end of file: asking 100 bytes of a 60-byte file returns 60.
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
    if (m_hFile < 0)
        return -1;
    return ReadUntilFullOrEnd(pBuffer, nCount, m_nLastError,
                              [this](void* p, size_t nLeft, size_t) { return ::read(m_hFile, p, nLeft); });
}

int64_t CRawFile::ReadHandleAt(NativeHandle hFile, int64_t nOffset, void* pBuffer, size_t nCount, int& nError) {
    // Each pread starts at nOffset plus what already arrived, so after 40 of 100 bytes from offset
    // 1000 the next reads from 1040; the descriptor's position stays untouched.
    return ReadUntilFullOrEnd(pBuffer, nCount, nError, [hFile, nOffset](void* p, size_t nLeft, size_t nDone) {
        return ::pread(hFile, p, nLeft, static_cast<off_t>(nOffset) + static_cast<off_t>(nDone));
    });
}
