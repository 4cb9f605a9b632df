// SPDX-License-Identifier: MIT
#include "help_viewer.h"

#include "wide_path.h"

#include <shellapi.h>

// hh.exe comes with every Windows (and Wine) and shows the file in a window of its own, which outlives
// the program that opened it
bool OpenCompiledHelp(const std::string& strHelpFile, const std::string& /*strMimeType*/) {
    if (strHelpFile.empty())
        return false;
    const std::wstring wstrArgument = L"\"" + ShellPath(strHelpFile) + L"\"";
    // ShellExecuteW tells success by a value above 32
    return reinterpret_cast<INT_PTR>(
               ::ShellExecuteW(nullptr, L"open", L"hh.exe", wstrArgument.c_str(), nullptr, SW_SHOWNORMAL)) > 32;
}
