// SPDX-License-Identifier: MIT
#include "data_protection_service.h"

#include <windows.h>

#include <string_view>

void FreeLocalBlock(void* pBlock);

void BindDataProtectionService() {
    // Both pointers are cleared first, so a failed load or a missing export leaves them null, and
    // callers see a refusal.
    g_pfnCryptProtectData = nullptr;
    g_pfnCryptUnprotectData = nullptr;
    // by its full path in the system folder, so that no crypt32.dll beside the program or in the current
    // folder is ever loaded instead
    wchar_t szSystem[MAX_PATH];
    // GetSystemDirectoryW gives 0 on failure and the size it needs when the buffer is too small,
    // so only a length below MAX_PATH is a whole path.
    const UINT nLength = ::GetSystemDirectoryW(szSystem, MAX_PATH);
    HMODULE hModule = nullptr;
    if (nLength > 0 && nLength < MAX_PATH) {
        const std::wstring strPath = std::wstring(szSystem, nLength) + L"\\crypt32.dll";
        // Given a full path, LOAD_WITH_ALTERED_SEARCH_PATH makes the loader look for crypt32's own
        // dependencies in its folder first.
        hModule = ::LoadLibraryExW(strPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    }
    // The handle is kept even when an export is missing, so that UnbindDataProtectionService can
    // release it.
    g_hCrypt32 = hModule;
    if (hModule != nullptr) {
        // The address goes through void* to become the service's pointer type; each lookup may
        // give null on its own.
        g_pfnCryptProtectData = reinterpret_cast<PFN_CRYPT_PROTECT_DATA>(
            reinterpret_cast<void*>(::GetProcAddress(hModule, "CryptProtectData")));
        g_pfnCryptUnprotectData = reinterpret_cast<PFN_CRYPT_UNPROTECT_DATA>(
            reinterpret_cast<void*>(::GetProcAddress(hModule, "CryptUnprotectData")));
    }
}

void UnbindDataProtectionService() {
    if (g_hCrypt32 != nullptr)
        ::FreeLibrary(static_cast<HMODULE>(g_hCrypt32));
    g_hCrypt32 = nullptr;
    g_pfnCryptProtectData = nullptr;
    g_pfnCryptUnprotectData = nullptr;
}

void* QuelmLocalAlloc(std::size_t nBytes) {
    // LPTR asks for fixed, zero-filled memory, so blocks from here and blocks from the service are
    // both released by LocalFree.
    return ::LocalAlloc(LPTR, nBytes);
}

void FreeLocalBlock(void* pBlock) {
    ::LocalFree(pBlock);
}

std::u16string AnsiToWide(const std::string& strAnsi) {
    std::u16string strWide;
    // The first call has no buffer and only counts the UTF-16 units. The length is given, so no
    // terminator is counted or written. A count of 0 means empty input or a failure, and then the
    // result stays empty.
    const int nChars = ::MultiByteToWideChar(CP_ACP, 0, strAnsi.data(), static_cast<int>(strAnsi.size()), nullptr, 0);
    if (nChars > 0) {
        strWide.resize(static_cast<std::size_t>(nChars));
        ::MultiByteToWideChar(CP_ACP, 0, strAnsi.data(), static_cast<int>(strAnsi.size()),
                              reinterpret_cast<wchar_t*>(strWide.data()), nChars);
    }
    return strWide;
}

std::string WideToAnsi(const char16_t* szWide) {
    if (szWide == nullptr)
        return {};
    std::u16string_view wide(szWide);
    std::string strAnsi;
    // The same two calls: count, then convert. With no default character given, a character the
    // code page lacks gets the code page's own default.
    const int nBytes = ::WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const wchar_t*>(wide.data()),
                                             static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    if (nBytes > 0) {
        strAnsi.resize(static_cast<std::size_t>(nBytes));
        ::WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const wchar_t*>(wide.data()), static_cast<int>(wide.size()),
                              strAnsi.data(), nBytes, nullptr, nullptr);
    }
    return strAnsi;
}
