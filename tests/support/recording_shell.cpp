#include "recording_shell.h"

CRecordingShell::CRecordingShell(bool bResult) {
    m_previous = SetShellOpenSink([this, bResult](const std::string& strTarget) {
        m_targets.push_back(strTarget);
        return bResult;
    });
}

CRecordingShell::~CRecordingShell() {
    SetShellOpenSink(std::move(m_previous));
}
