// SPDX-License-Identifier: MIT
#include "scoped_env.h"

#include <stdlib.h>

// The C runtime's copy, which getenv reads, and the process's own, which children inherit, change
// together. Windows keeps no empty variables: an empty value removes the variable.
void SetEnvironmentValue(const char* szName, const char* szValue) {
    ::_putenv_s(szName, szValue != nullptr ? szValue : "");
}

const char* TempFolderVariable() {
    return "TMP";
}
