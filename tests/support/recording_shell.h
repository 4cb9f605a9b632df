// SPDX-License-Identifier: MIT
// Installs a shell-open sink that records the targets instead of opening them, and a handler query
// that answers as told.
#pragma once

#include "shell_open.h"

#include <string>
#include <utility>
#include <vector>

class CRecordingShell {
public:
    explicit CRecordingShell(bool bResult = true);
    ~CRecordingShell();
    CRecordingShell(const CRecordingShell&) = delete;
    CRecordingShell& operator=(const CRecordingShell&) = delete;

    const std::vector<std::string>& Targets() const { return m_targets; }
    // The MIME types the desktop has a program for (none until set).
    void SetHandledTypes(std::vector<std::string> types) { m_handledTypes = std::move(types); }

private:
    std::vector<std::string> m_targets;
    std::vector<std::string> m_handledTypes;
    ShellOpenSink m_previous;
    ShellHandlerQuery m_previousQuery;
};
