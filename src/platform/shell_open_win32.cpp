// SPDX-License-Identifier: MIT
#include "shell_open.h"

#include "wide_path.h"

#include <shellapi.h>

bool HasSystemShell() {
    return true;
}

bool SystemShellOpen(const std::string& strTarget) {
    if (strTarget.empty())
        return false;
    // a web address goes to the shell as it is, a file by its full path in the form the shell takes
    const bool bAddress = strTarget.find("://") != std::string::npos || strTarget.rfind("mailto:", 0) == 0;
    const std::wstring strWide = bAddress ? WideFromUtf8(strTarget) : ShellPath(strTarget);
    // ShellExecuteW tells success by a value above 32
    return reinterpret_cast<INT_PTR>(
               ::ShellExecuteW(nullptr, L"open", strWide.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) > 32;
}
