// SPDX-License-Identifier: MIT
#include "scoped_env.h"

// The 1 passed to setenv overwrites any value already set; a null value removes the variable
// instead.
void SetEnvironmentValue(const char* szName, const char* szValue) {
    if (szValue != nullptr)
        ::setenv(szName, szValue, 1);
    else
        ::unsetenv(szName);
}

const char* TempFolderVariable() {
    return "TMPDIR";
}
