// SPDX-License-Identifier: MIT
// Runs a program as a child process the way a shell or another program starts it: its standard input
// and output chosen by the test, its stderr kept in a file, variables of its own in its environment.
// Waits are bounded, so that a child that does not end fails the test instead of hanging it. The
// system's side is in child_process_posix.cpp and child_process_win32.cpp.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

enum class EChildStream {
    Inherited,  // the test's own
    Closed,     // the child has none
    Null,       // the null device
    File,       // the file at the setup's path: read (it may be a folder), or made empty and written
    Pipe,       // input only: a pipe the test writes through WriteInput and CloseInput
    BrokenPipe, // output only: a pipe whose reading end is closed before the child starts
};

struct SChildSetup {
    EChildStream eInput = EChildStream::Inherited;
    std::string strInputPath;
    EChildStream eOutput = EChildStream::Inherited;
    std::string strOutputPath;
    // set in the child's environment, or taken out of it when without a value
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
};

class CChildProcess {
public:
    // Starts strProgram with args; its stderr goes to strErrFile, which is made empty first.
    CChildProcess(const std::string& strProgram, const std::vector<std::string>& args, const std::string& strErrFile,
                  const SChildSetup& setup = {});
    // A child still running is killed.
    ~CChildProcess();
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    bool Started() const;
    std::string Err() const;
    // Waits until stderr holds the text; false when it does not within the bound.
    bool WaitForErr(const std::string& strText, std::chrono::seconds bound = std::chrono::seconds(30)) const;

    // Writes to the child's standard input pipe; false when it cannot take the bytes.
    bool WriteInput(const std::string& strBytes);
    // Closes the pipe: the child reads its end.
    void CloseInput();

    // The exit code; -1 when the child was ended by a signal, -2 when it did not end within the bound
    // (it is then killed).
    int Wait(std::chrono::seconds bound = std::chrono::seconds(30));

private:
    struct SSystem; // the child's process and the test's end of its input, in the system's own handles
    std::string m_strErrFile;
    std::unique_ptr<SSystem> m_pSystem;
};
