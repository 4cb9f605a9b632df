// SPDX-License-Identifier: MIT
// Sets or clears an environment variable for as long as the object lives.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

// Sets the variable in this process's environment, or removes it when szValue is null.
void SetEnvironmentValue(const char* szName, const char* szValue);

// The variable that names the system's temporary folder: TMPDIR, on Windows TMP.
const char* TempFolderVariable();

class CScopedEnv {
public:
    CScopedEnv(const char* szName, const char* szValue) : m_strName(szName) {
        if (const char* szOld = std::getenv(szName))
            m_strOld = szOld;
        SetEnvironmentValue(szName, szValue);
    }
    ~CScopedEnv() { SetEnvironmentValue(m_strName.c_str(), m_strOld ? m_strOld->c_str() : nullptr); }
    CScopedEnv(const CScopedEnv&) = delete;
    CScopedEnv& operator=(const CScopedEnv&) = delete;

private:
    std::string m_strName;
    std::optional<std::string> m_strOld;
};
