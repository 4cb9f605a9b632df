// SPDX-License-Identifier: MIT
#include "standard_streams.h"

#include "output_file.h"
#include "stop_signal.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <istream>
#include <ostream>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t g_nBufferSize = 64 * 1024;
// how long a read waits before it looks at the stop request again
constexpr int g_nWaitSliceMs = 50;

} // namespace

CDescriptorInput::CDescriptorInput(int nFd) : m_nFd(nFd), m_buffer(g_nBufferSize) {
    setg(m_buffer.data(), m_buffer.data(), m_buffer.data());
}

CDescriptorInput::~CDescriptorInput() {
    if (m_bOwned)
        ::close(m_nFd);
}

bool CDescriptorInput::Open(const std::string& strPath, int& nError) {
    int nFd;
    do {
        nFd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (nFd < 0 && errno == EINTR);
    if (nFd < 0) {
        nError = errno;
        return false;
    }
    struct stat st {};
    if (::fstat(nFd, &st) != 0 || S_ISDIR(st.st_mode)) {
        nError = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(nFd);
        return false;
    }
    if (m_bOwned)
        ::close(m_nFd);
    m_nFd = nFd;
    m_bOwned = true;
    m_nError = 0;
    setg(m_buffer.data(), m_buffer.data(), m_buffer.data());
    return true;
}

CDescriptorInput::int_type CDescriptorInput::underflow() {
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    if (m_nFd < 0 || m_nError != 0)
        return traits_type::eof();
    for (;;) {
        pollfd wait{m_nFd, POLLIN, 0};
        const int nReady = ::poll(&wait, 1, g_nWaitSliceMs);
        if (nReady < 0 && errno != EINTR) {
            m_nError = errno;
            return traits_type::eof();
        }
        if (nReady <= 0) {
            // a stalled producer: the read gives up when a stop is asked for
            if (CStopSignalGuard::Signal() != 0)
                return traits_type::eof();
            continue;
        }
        if ((wait.revents & POLLNVAL) != 0) {
            m_nError = EBADF;
            return traits_type::eof();
        }
        const ssize_t nRead = ::read(m_nFd, m_buffer.data(), m_buffer.size());
        if (nRead > 0) {
            setg(m_buffer.data(), m_buffer.data(), m_buffer.data() + nRead);
            return traits_type::to_int_type(*gptr());
        }
        if (nRead == 0)
            return traits_type::eof();
        if (errno != EINTR && errno != EAGAIN) {
            m_nError = errno;
            return traits_type::eof();
        }
    }
}

std::streamsize CDescriptorInput::xsgetn(char* pOut, std::streamsize nCount) {
    // what one read brings is handed on at once: a slow producer's lines are not held back until a
    // whole buffer has come
    std::streamsize nDone = 0;
    while (nDone < nCount) {
        if (gptr() == egptr() && (nDone > 0 || traits_type::eq_int_type(underflow(), traits_type::eof())))
            break;
        const std::streamsize nTake = std::min<std::streamsize>(nCount - nDone, egptr() - gptr());
        traits_type::copy(pOut + nDone, gptr(), static_cast<std::size_t>(nTake));
        gbump(static_cast<int>(nTake));
        nDone += nTake;
    }
    return nDone;
}

CDescriptorOutput::CDescriptorOutput(int nFd) : m_nFd(nFd), m_buffer(g_nBufferSize) {
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
}

CDescriptorOutput::~CDescriptorOutput() {
    WriteOut();
}

bool CDescriptorOutput::WriteOut() {
    const char* p = pbase();
    std::size_t nLeft = static_cast<std::size_t>(pptr() - pbase());
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    // once a write failed, the report is incomplete: nothing after the gap is written
    if (m_nError != 0)
        return false;
    while (nLeft > 0) {
        const ssize_t nWritten = ::write(m_nFd, p, nLeft);
        if (nWritten < 0 && errno == EINTR)
            continue;
        if (nWritten <= 0) {
            m_nError = nWritten < 0 ? errno : EIO;
            return false;
        }
        p += nWritten;
        nLeft -= static_cast<std::size_t>(nWritten);
    }
    return true;
}

CDescriptorOutput::int_type CDescriptorOutput::overflow(int_type c) {
    if (!WriteOut())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof()))
        sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
}

int CDescriptorOutput::sync() {
    return WriteOut() ? 0 : -1;
}

int ReadErrorOf(const std::istream& in) {
    const auto* pInput = dynamic_cast<const CDescriptorInput*>(in.rdbuf());
    return pInput != nullptr ? pInput->Error() : 0;
}

std::string WriteFailureOf(std::ostream& out) {
    if (out.flush())
        return {};
    const auto* pOutput = dynamic_cast<const CDescriptorOutput*>(out.rdbuf());
    return pOutput != nullptr && pOutput->Error() != 0 ? SystemErrorText(pOutput->Error()) : "the write failed";
}

void OccupyClosedStandardDescriptors() {
    for (int nFd = 0; nFd <= 2; ++nFd) {
        if (::fcntl(nFd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // the lowest free number is nFd, since those below it are open by now
        const int nOpened = ::open("/dev/null", (nFd == 0 ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
        if (nOpened >= 0 && nOpened != nFd)
            ::close(nOpened);
    }
}
