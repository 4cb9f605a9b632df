// SPDX-License-Identifier: MIT
#include "help_viewer.h"

#include "wide_path.h"

#include <shellapi.h>

namespace {

// The file's full path as a program takes it on its command line: the long form (\\?\) is for the file
// calls only, and hh.exe does not understand it.
std::wstring CommandLinePath(const std::string& strPath) {
    std::wstring wstrPath = WidePath(strPath);
    const std::wstring wstrUnc = L"\\\\?\\UNC\\";
    const std::wstring wstrLong = L"\\\\?\\";
    if (wstrPath.rfind(wstrUnc, 0) == 0)
        return L"\\\\" + wstrPath.substr(wstrUnc.size());
    if (wstrPath.rfind(wstrLong, 0) == 0)
        return wstrPath.substr(wstrLong.size());
    return wstrPath;
}

} // namespace

// hh.exe comes with every Windows (and Wine) and shows the file in a window of its own, which outlives
// the program that opened it
bool OpenCompiledHelp(const std::string& strHelpFile, const std::string& /*strMimeType*/) {
    if (strHelpFile.empty())
        return false;
    const std::wstring wstrArgument = L"\"" + CommandLinePath(strHelpFile) + L"\"";
    // ShellExecuteW tells success by a value above 32
    return reinterpret_cast<INT_PTR>(
               ::ShellExecuteW(nullptr, L"open", L"hh.exe", wstrArgument.c_str(), nullptr, SW_SHOWNORMAL)) > 32;
}
