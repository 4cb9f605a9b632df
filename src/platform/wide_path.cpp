// SPDX-License-Identifier: MIT
#include "wide_path.h"

#include <winternl.h>

#include <vector>

namespace {

bool IsRunningUnderWine() {
    static const bool bWine = [] {
        HMODULE hNtdll = ::GetModuleHandleW(L"ntdll.dll");
        return hNtdll != nullptr && ::GetProcAddress(hNtdll, "wine_get_version") != nullptr;
    }();
    return bWine;
}

bool StartsWith(const std::wstring& strText, std::wstring_view strStart) {
    return strText.compare(0, strStart.size(), strStart) == 0;
}

// The long form of a full path that GetFullPathNameW or GetFinalPathNameByHandleW gave.
std::wstring LongForm(std::wstring strFull) {
    if (StartsWith(strFull, L"\\\\?\\") || StartsWith(strFull, L"\\\\.\\"))
        return strFull;
    if (StartsWith(strFull, L"\\\\"))
        return L"\\\\?\\UNC\\" + strFull.substr(2);
    if (strFull.size() >= 2 && strFull[1] == L':')
        return L"\\\\?\\" + strFull;
    return strFull;
}

} // namespace

std::wstring WideFromUtf8(std::string_view strUtf8) {
    std::wstring strWide;
    if (strUtf8.empty())
        return strWide;
    const int nChars = ::MultiByteToWideChar(CP_UTF8, 0, strUtf8.data(), static_cast<int>(strUtf8.size()), nullptr, 0);
    if (nChars > 0) {
        strWide.resize(static_cast<size_t>(nChars));
        ::MultiByteToWideChar(CP_UTF8, 0, strUtf8.data(), static_cast<int>(strUtf8.size()), strWide.data(), nChars);
    }
    return strWide;
}

std::string Utf8FromWide(std::wstring_view strWide) {
    std::string strUtf8;
    if (strWide.empty())
        return strUtf8;
    const int nBytes = ::WideCharToMultiByte(CP_UTF8, 0, strWide.data(), static_cast<int>(strWide.size()), nullptr, 0,
                                             nullptr, nullptr);
    if (nBytes > 0) {
        strUtf8.resize(static_cast<size_t>(nBytes));
        ::WideCharToMultiByte(CP_UTF8, 0, strWide.data(), static_cast<int>(strWide.size()), strUtf8.data(), nBytes,
                              nullptr, nullptr);
    }
    return strUtf8;
}

std::wstring WidePath(const std::string& strPath) {
    std::wstring strWide = WideFromUtf8(strPath);
    if (strWide.empty() || StartsWith(strWide, L"\\\\?\\") || StartsWith(strWide, L"\\\\.\\"))
        return strWide;
    if (IsRunningUnderWine() && strWide[0] == L'/' && (strWide.size() == 1 || strWide[1] != L'/'))
        strWide.insert(0, L"Z:");
    for (wchar_t& c : strWide)
        if (c == L'/')
            c = L'\\';
    // the long form takes every name as it is, so '.' and '..' are resolved here, against the current folder
    std::vector<wchar_t> full(MAX_PATH);
    for (;;) {
        const DWORD nLength =
            ::GetFullPathNameW(strWide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (nLength == 0)
            return strWide;
        if (nLength < full.size())
            return LongForm(std::wstring(full.data(), nLength));
        full.resize(nLength + 1);
    }
}

std::wstring ShellPath(const std::string& strPath) {
    const std::wstring strLong = WidePath(strPath);
    if (StartsWith(strLong, L"\\\\?\\UNC\\"))
        return L"\\\\" + strLong.substr(8);
    if (StartsWith(strLong, L"\\\\?\\"))
        return strLong.substr(4);
    return strLong;
}

std::wstring WideChildPath(const std::wstring& wstrFolder, const std::string& strName) {
    std::wstring strChild = wstrFolder;
    if (!strChild.empty() && strChild.back() != L'\\')
        strChild += L'\\';
    return strChild + WideFromUtf8(strName);
}

namespace {

constexpr int g_nObjectNameInformation = 1;

// The object manager's name of the open file (ObjectNameInformation). Wine names files \??\Z:\... there,
// which is the long form with another prefix; Windows names them by device (\Device\HarddiskVolume3\...),
// which is not taken.
std::wstring ObjectPathOf(HANDLE hFile) {
    std::vector<unsigned char> name(sizeof(UNICODE_STRING) + 65536 * sizeof(wchar_t));
    ULONG nLength = 0;
    if (!NT_SUCCESS(::NtQueryObject(hFile, static_cast<OBJECT_INFORMATION_CLASS>(g_nObjectNameInformation), name.data(),
                                    static_cast<ULONG>(name.size()), &nLength)))
        return {};
    const auto* pName = reinterpret_cast<const UNICODE_STRING*>(name.data());
    std::wstring strPath(pName->Buffer, pName->Length / sizeof(wchar_t));
    if (strPath.compare(0, 4, L"\\??\\") != 0)
        return {};
    strPath.replace(0, 4, L"\\\\?\\");
    return strPath;
}

} // namespace

std::wstring FinalPathOf(HANDLE hFile) {
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD nLength = ::GetFinalPathNameByHandleW(hFile, path.data(), static_cast<DWORD>(path.size()),
                                                          FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        // Wine gives no path longer than MAX_PATH here, but its object name holds it
        if (nLength == 0)
            return ::GetLastError() == ERROR_MORE_DATA ? ObjectPathOf(hFile) : std::wstring();
        if (nLength < path.size())
            return LongForm(std::wstring(path.data(), nLength));
        path.resize(nLength + 1);
    }
}
