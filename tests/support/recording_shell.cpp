// SPDX-License-Identifier: MIT
#include "recording_shell.h"

#include <algorithm>

CRecordingShell::CRecordingShell(bool bResult) {
    m_previous = SetShellOpenSink([this, bResult](const std::string& strTarget) {
        m_targets.push_back(strTarget);
        return bResult;
    });
    m_previousQuery = SetShellHandlerQuery([this](const std::string& strMimeType) {
        return std::find(m_handledTypes.begin(), m_handledTypes.end(), strMimeType) != m_handledTypes.end();
    });
}

CRecordingShell::~CRecordingShell() {
    SetShellHandlerQuery(std::move(m_previousQuery));
    SetShellOpenSink(std::move(m_previous));
}
