// SPDX-License-Identifier: MIT
#include "stream_file.h"

#include "posix_file.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

CStreamFile::CStreamFile(EStandardStream eStream)
    : m_hFile(eStream == EStandardStream::Input    ? STDIN_FILENO
              : eStream == EStandardStream::Output ? STDOUT_FILENO
                                                   : STDERR_FILENO) {}

NativeHandle CStreamFile::OpenHandleForReading(const std::string& strPath, int& nError) {
    struct stat st {};
    const int nFd = OpenWithoutWaiting(strPath, st, nError);
    if (nFd >= 0 && S_ISDIR(st.st_mode)) {
        nError = EISDIR;
        ::close(nFd);
        return g_hNoHandle;
    }
    return nFd;
}

EStreamRead CStreamFile::WaitAndRead(void* pBuffer, size_t nCount, int nWaitMs, size_t& nRead) {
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
