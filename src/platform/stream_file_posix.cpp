// SPDX-License-Identifier: MIT
#include "stream_file.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

CStreamFile::CStreamFile(EStandardStream eStream)
    : m_hFile(eStream == EStandardStream::Input    ? STDIN_FILENO
              : eStream == EStandardStream::Output ? STDOUT_FILENO
                                                   : STDERR_FILENO) {}

CStreamFile::~CStreamFile() {
    Close();
}

void CStreamFile::Close() {
    if (m_bOwned)
        ::close(m_hFile);
    m_hFile = g_hNoHandle;
    m_bOwned = false;
}

bool CStreamFile::OpenForReading(const std::string& strPath) {
    int nFd;
    do {
        nFd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (nFd < 0 && errno == EINTR);
    if (nFd < 0) {
        m_nLastError = errno;
        return false;
    }
    struct stat st {};
    if (::fstat(nFd, &st) != 0 || S_ISDIR(st.st_mode)) {
        m_nLastError = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(nFd);
        return false;
    }
    Close();
    m_hFile = nFd;
    m_bOwned = true;
    m_nLastError = 0;
    return true;
}

EStreamRead CStreamFile::Read(void* pBuffer, size_t nCount, int nWaitMs, size_t& nRead) {
    nRead = 0;
    if (m_hFile < 0) {
        m_nLastError = EBADF;
        return EStreamRead::Failed;
    }
    pollfd wait{m_hFile, POLLIN, 0};
    const int nReady = ::poll(&wait, 1, nWaitMs < 0 ? -1 : nWaitMs);
    if (nReady < 0 && errno != EINTR) {
        m_nLastError = errno;
        return EStreamRead::Failed;
    }
    if (nReady <= 0)
        return EStreamRead::Waiting;
    if ((wait.revents & POLLNVAL) != 0) {
        m_nLastError = EBADF;
        return EStreamRead::Failed;
    }
    const ssize_t n = ::read(m_hFile, pBuffer, nCount);
    if (n > 0) {
        nRead = static_cast<size_t>(n);
        return EStreamRead::Data;
    }
    if (n == 0)
        return EStreamRead::End;
    if (errno == EINTR || errno == EAGAIN)
        return EStreamRead::Waiting;
    m_nLastError = errno;
    return EStreamRead::Failed;
}

bool CStreamFile::Write(const void* pData, size_t nCount) {
    const auto* p = static_cast<const char*>(pData);
    while (nCount > 0) {
        const ssize_t n = ::write(m_hFile, p, nCount);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_nLastError = n < 0 ? errno : EIO;
            return false;
        }
        p += n;
        nCount -= static_cast<size_t>(n);
    }
    return true;
}

void OccupyClosedStandardStreams() {
    for (int nFd = 0; nFd <= 2; ++nFd) {
        if (::fcntl(nFd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // the lowest free number is nFd, since those below it are open by now
        const int nOpened = ::open("/dev/null", (nFd == 0 ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
        if (nOpened >= 0 && nOpened != nFd)
            ::close(nOpened);
    }
}
