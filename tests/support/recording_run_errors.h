// SPDX-License-Identifier: MIT
// Installs a run-error sink that records every reported failure instead of showing it; restores the
// previous sink when it goes away.
#pragma once

#include "run_error.h"

#include <vector>

class CRecordingRunErrors {
public:
    CRecordingRunErrors() : m_guard([this](const CRunError& error) { m_errors.push_back(error); }) {}
    CRecordingRunErrors(const CRecordingRunErrors&) = delete;
    CRecordingRunErrors& operator=(const CRecordingRunErrors&) = delete;

    const std::vector<CRunError>& Errors() const { return m_errors; }
    void Clear() { m_errors.clear(); }

private:
    std::vector<CRunError> m_errors;
    CRunErrorSinkGuard m_guard;
};
