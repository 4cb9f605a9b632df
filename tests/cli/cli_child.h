// SPDX-License-Identifier: MIT
// Runs the real unquelm-cli as a child process with its standard streams set up by the test (closed,
// a pipe, a FIFO, a full device), its stderr kept in a file. Waits are bounded so that a child that
// does not end fails the test instead of hanging it.
#pragma once

#include "payload_writer.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

class CCliChild {
public:
    // Starts unquelm-cli with args; prepare runs in the child before the program starts (to close or
    // redirect its descriptors). stderr goes to strErrFile.
    CCliChild(const std::vector<std::string>& args, const std::string& strErrFile,
              const std::function<void()>& prepare = {})
        : m_strErrFile(strErrFile) {
        WriteFileBytes(strErrFile, "");
        std::vector<char*> argv;
        static char szName[] = "unquelm-cli";
        argv.push_back(szName);
        for (const std::string& strArg : args)
            argv.push_back(const_cast<char*>(strArg.c_str()));
        argv.push_back(nullptr);
        m_nPid = ::fork();
        if (m_nPid == 0) {
            const int nErr = ::open(strErrFile.c_str(), O_WRONLY | O_TRUNC);
            ::dup2(nErr, 2);
            ::close(nErr);
            if (prepare)
                prepare();
            ::execv(UNQUELM_CLI_PATH, argv.data());
            ::_exit(127);
        }
    }
    ~CCliChild() {
        if (m_nPid > 0 && !m_bReaped) {
            ::kill(m_nPid, SIGKILL);
            ::waitpid(m_nPid, nullptr, 0);
        }
    }
    CCliChild(const CCliChild&) = delete;
    CCliChild& operator=(const CCliChild&) = delete;

    bool Started() const { return m_nPid > 0; }
    std::string Err() const { return ReadFileBytes(m_strErrFile); }

    // Waits until stderr holds the text; false when it does not within the bound.
    bool WaitForErr(const std::string& strText, std::chrono::seconds bound = std::chrono::seconds(30)) const {
        const auto end = std::chrono::steady_clock::now() + bound;
        while (Err().find(strText) == std::string::npos) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    void Signal(int nSignal) const { ::kill(m_nPid, nSignal); }

    // The exit code; -1 when the child was ended by a signal, -2 when it did not end within the bound
    // (it is then killed).
    int Wait(std::chrono::seconds bound = std::chrono::seconds(30)) {
        const auto end = std::chrono::steady_clock::now() + bound;
        int nStatus = 0;
        for (;;) {
            const pid_t nDone = ::waitpid(m_nPid, &nStatus, WNOHANG);
            if (nDone == m_nPid)
                break;
            if (std::chrono::steady_clock::now() > end) {
                ::kill(m_nPid, SIGKILL);
                ::waitpid(m_nPid, &nStatus, 0);
                m_bReaped = true;
                return -2;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        m_bReaped = true;
        return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    }

private:
    std::string m_strErrFile;
    pid_t m_nPid = -1;
    bool m_bReaped = false;
};
