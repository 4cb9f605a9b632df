#include "terminal.h"

#include <cerrno>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

bool IsTerminal(EStandardStream eStream) {
    int nFd = eStream == EStandardStream::Input    ? STDIN_FILENO
              : eStream == EStandardStream::Output ? STDOUT_FILENO
                                                   : STDERR_FILENO;
    return ::isatty(nFd) == 1;
}

namespace {

void WriteAll(int nFd, const std::string& strText) {
    const char* p = strText.data();
    size_t nLeft = strText.size();
    while (nLeft > 0) {
        ssize_t n = ::write(nFd, p, nLeft);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        p += n;
        nLeft -= static_cast<size_t>(n);
    }
}

} // namespace

bool ReadPasswordFromTerminal(const std::string& strPrompt, std::string& strPassword) {
    int nFd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (nFd < 0)
        return false;
    termios old{};
    if (::tcgetattr(nFd, &old) != 0) {
        ::close(nFd);
        return false;
    }
    termios quiet = old;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    quiet.c_lflag |= ECHONL;
    WriteAll(nFd, strPrompt);
    ::tcsetattr(nFd, TCSAFLUSH, &quiet);
    strPassword.clear();
    bool bOk = false;
    for (;;) {
        char c;
        ssize_t n = ::read(nFd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        if (c == '\n') {
            bOk = true;
            break;
        }
        strPassword += c;
    }
    ::tcsetattr(nFd, TCSAFLUSH, &old);
    ::close(nFd);
    if (!strPassword.empty() && strPassword.back() == '\r')
        strPassword.pop_back();
    return bOk;
}
