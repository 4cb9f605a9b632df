// Installs a shell-open sink that records the targets instead of opening them.
#pragma once

#include "shell_open.h"

#include <string>
#include <vector>

class CRecordingShell {
public:
    explicit CRecordingShell(bool bResult = true);
    ~CRecordingShell();
    CRecordingShell(const CRecordingShell&) = delete;
    CRecordingShell& operator=(const CRecordingShell&) = delete;

    const std::vector<std::string>& Targets() const { return m_targets; }

private:
    std::vector<std::string> m_targets;
    ShellOpenSink m_previous;
};
