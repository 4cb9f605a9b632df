// SPDX-License-Identifier: MIT
#include "unfinished_files.h"

#include <unistd.h>

void RemoveUnfinishedFiles() {
    // unlink is async-signal-safe
    ForEachUnfinishedFile([](const char* szPath) { ::unlink(szPath); });
}
