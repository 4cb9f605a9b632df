// SPDX-License-Identifier: MIT
#include "help_viewer.h"

#include "shell_open.h"

// a desktop has no help viewer of its own: a CHM viewer is a program like any other
bool OpenCompiledHelp(const std::string& strHelpFile, const std::string& strMimeType) {
    return ShellHasHandler(strMimeType) && ShellOpen(strHelpFile);
}
