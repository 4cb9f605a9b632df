// SPDX-License-Identifier: MIT
#include "child_process.h"

#include "payload_writer.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// A descriptor closed with its owner.
class CDescriptor {
public:
    explicit CDescriptor(int nFd = -1) : m_nFd(nFd) {}
    ~CDescriptor() { Reset(); }
    CDescriptor(const CDescriptor&) = delete;
    CDescriptor& operator=(const CDescriptor&) = delete;
    int Get() const { return m_nFd; }
    void Reset(int nFd = -1) {
        if (m_nFd >= 0)
            ::close(m_nFd);
        m_nFd = nFd;
    }

private:
    int m_nFd;
};

// The child's end of a standard stream, opened before the fork.
int OpenStream(EChildStream eStream, const std::string& strPath, bool bInput) {
    switch (eStream) {
    case EChildStream::Null:
        return ::open("/dev/null", (bInput ? O_RDONLY : O_WRONLY) | O_CLOEXEC);
    case EChildStream::File:
        return bInput ? ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC)
                      : ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    default:
        return -1;
    }
}

// The environment with the setup's variables set or taken out.
std::vector<std::string> ChildEnvironment(const SChildSetup& setup) {
    std::vector<std::string> entries;
    for (char** p = environ; *p != nullptr; ++p) {
        const std::string strEntry = *p;
        bool bChanged = false;
        for (const auto& [strName, strValue] : setup.environment)
            bChanged = bChanged || strEntry.starts_with(strName + "=");
        if (!bChanged)
            entries.push_back(strEntry);
    }
    for (const auto& [strName, strValue] : setup.environment)
        if (strValue)
            entries.push_back(strName + "=" + *strValue);
    return entries;
}

} // namespace

struct CChildProcess::SSystem {
    pid_t nPid = -1;
    bool bReaped = false;
    CDescriptor input;
};

CChildProcess::CChildProcess(const std::string& strProgram, const std::vector<std::string>& args,
                             const std::string& strErrFile, const SChildSetup& setup)
    : m_strErrFile(strErrFile), m_pSystem(std::make_unique<SSystem>()) {
    WriteFileBytes(strErrFile, "");
    // everything the child needs is made here: between the fork and the exec only descriptors change
    CDescriptor err(::open(strErrFile.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    CDescriptor input(OpenStream(setup.eInput, setup.strInputPath, true));
    CDescriptor output(OpenStream(setup.eOutput, setup.strOutputPath, false));
    int aPipe[2] = {-1, -1};
    if (setup.eInput == EChildStream::Pipe && ::pipe2(aPipe, O_CLOEXEC) == 0) {
        input.Reset(aPipe[0]);
        m_pSystem->input.Reset(aPipe[1]);
    }
    if (setup.eOutput == EChildStream::BrokenPipe && ::pipe2(aPipe, O_CLOEXEC) == 0) {
        ::close(aPipe[0]);
        output.Reset(aPipe[1]);
    }
    std::vector<std::string> argStrings = {strProgram};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& strArg : argStrings)
        argv.push_back(strArg.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings = ChildEnvironment(setup);
    std::vector<char*> envp;
    for (std::string& strEntry : envStrings)
        envp.push_back(strEntry.data());
    envp.push_back(nullptr);

    m_pSystem->nPid = ::fork();
    if (m_pSystem->nPid != 0)
        return;
    ::dup2(err.Get(), 2);
    if (setup.eInput == EChildStream::Closed)
        ::close(0);
    else if (setup.eInput != EChildStream::Inherited)
        ::dup2(input.Get(), 0);
    if (setup.eOutput == EChildStream::Closed)
        ::close(1);
    else if (setup.eOutput != EChildStream::Inherited)
        ::dup2(output.Get(), 1);
    // a write into the broken pipe then fails with EPIPE instead of ending the child
    if (setup.eOutput == EChildStream::BrokenPipe)
        ::signal(SIGPIPE, SIG_IGN);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
}

CChildProcess::~CChildProcess() {
    if (m_pSystem->nPid > 0 && !m_pSystem->bReaped) {
        ::kill(m_pSystem->nPid, SIGKILL);
        ::waitpid(m_pSystem->nPid, nullptr, 0);
    }
}

bool CChildProcess::Started() const {
    return m_pSystem->nPid > 0;
}

bool CChildProcess::WriteInput(const std::string& strBytes) {
    // the child may have gone: a write into its pipe then fails instead of ending the test
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);
    size_t nDone = 0;
    while (nDone < strBytes.size()) {
        const ssize_t nWritten = ::write(m_pSystem->input.Get(), strBytes.data() + nDone, strBytes.size() - nDone);
        if (nWritten <= 0)
            break;
        nDone += static_cast<size_t>(nWritten);
    }
    ::sigaction(SIGPIPE, &previous, nullptr);
    return nDone == strBytes.size();
}

void CChildProcess::CloseInput() {
    m_pSystem->input.Reset();
}

int CChildProcess::Wait(std::chrono::seconds bound) {
    const auto end = std::chrono::steady_clock::now() + bound;
    int nStatus = 0;
    for (;;) {
        const pid_t nDone = ::waitpid(m_pSystem->nPid, &nStatus, WNOHANG);
        if (nDone == m_pSystem->nPid)
            break;
        if (std::chrono::steady_clock::now() > end) {
            ::kill(m_pSystem->nPid, SIGKILL);
            ::waitpid(m_pSystem->nPid, &nStatus, 0);
            m_pSystem->bReaped = true;
            return -2;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    m_pSystem->bReaped = true;
    return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
}
