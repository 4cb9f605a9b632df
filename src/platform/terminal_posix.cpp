// SPDX-License-Identifier: MIT
#include "terminal.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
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

// While echo is off, a signal that ends the program (Ctrl-C, Ctrl-Backslash, a hang-up) must not leave the
// terminal silent: the handler puts the terminal back, then lets the signal do what it would have done.
int g_nPromptFd = -1;
termios g_promptSavedState{};
constexpr int g_aEndingSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

extern "C" void RestoreTerminalAndReraise(int nSignal) {
    if (g_nPromptFd >= 0)
        ::tcsetattr(g_nPromptFd, TCSAFLUSH, &g_promptSavedState);
    ::signal(nSignal, SIG_DFL);
    ::raise(nSignal);
}

class CEchoOffScope {
public:
    CEchoOffScope(int nFd, const termios& saved) {
        g_nPromptFd = nFd;
        g_promptSavedState = saved;
        struct sigaction action {};
        action.sa_handler = RestoreTerminalAndReraise;
        sigemptyset(&action.sa_mask);
        for (size_t i = 0; i < std::size(g_aEndingSignals); ++i)
            ::sigaction(g_aEndingSignals[i], &action, &m_aPrevious[i]);
    }
    ~CEchoOffScope() {
        for (size_t i = 0; i < std::size(g_aEndingSignals); ++i)
            ::sigaction(g_aEndingSignals[i], &m_aPrevious[i], nullptr);
        g_nPromptFd = -1;
    }
    CEchoOffScope(const CEchoOffScope&) = delete;
    CEchoOffScope& operator=(const CEchoOffScope&) = delete;

private:
    struct sigaction m_aPrevious[std::size(g_aEndingSignals)]{};
};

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
    CEchoOffScope echoOff(nFd, old);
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
