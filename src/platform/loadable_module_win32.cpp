// SPDX-License-Identifier: MIT
#include "loadable_module.h"

#include "wide_path.h"

#include <vector>

namespace {

// The system's text for an error code, in UTF-8, without its line end.
std::string TextOfWindowsError(DWORD nCode) {
    wchar_t* pText = nullptr;
    const DWORD nLength =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, nCode, 0, reinterpret_cast<wchar_t*>(&pText), 0, nullptr);
    std::wstring strText = nLength > 0 ? std::wstring(pText, nLength) : std::wstring();
    ::LocalFree(pText);
    while (!strText.empty() && (strText.back() == L'\n' || strText.back() == L'\r' || strText.back() == L' '))
        strText.pop_back();
    return strText.empty() ? "error " + std::to_string(nCode) : Utf8FromWide(strText);
}

} // namespace

bool CLoadableModule::Load(const std::string& strPath) {
    // by its full path, and the DLLs it needs from its own folder first, never from the current folder; the
    // loader takes a path without the long form's prefix where it fits
    std::wstring strWide = WidePath(strPath);
    if (strWide.size() < MAX_PATH + 4 && strWide.compare(0, 8, L"\\\\?\\UNC\\") == 0)
        strWide.replace(0, 8, L"\\\\");
    else if (strWide.size() < MAX_PATH + 4 && strWide.compare(0, 4, L"\\\\?\\") == 0)
        strWide.erase(0, 4);
    HMODULE hModule = ::LoadLibraryExW(strWide.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (hModule == nullptr) {
        m_strWhy = strPath + ": " + TextOfWindowsError(::GetLastError());
        return false;
    }
    m_hModule = hModule;
    m_strWhy.clear();
    return true;
}

void* CLoadableModule::Function(const char* szName) const {
    return m_hModule != nullptr ? reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(m_hModule), szName))
                                : nullptr;
}

std::string ExecutableFolder() {
    // the path the program was started by: programs on Windows are not reached through links
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD nLength = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (nLength == 0)
            return {};
        if (nLength < path.size()) {
            const std::wstring strPath(path.data(), nLength);
            const auto nSeparator = strPath.find_last_of(L"\\/");
            return nSeparator == std::wstring::npos ? std::string() : Utf8FromWide(strPath.substr(0, nSeparator + 1));
        }
        path.resize(path.size() * 2);
    }
}
