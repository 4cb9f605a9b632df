// SPDX-License-Identifier: MIT
#include "data_protection_service.h"

#include "code_page.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>

#include <cerrno>
#endif

void* g_hCrypt32 = nullptr;
PFN_CRYPT_PROTECT_DATA g_pfnCryptProtectData = nullptr;
PFN_CRYPT_UNPROTECT_DATA g_pfnCryptUnprotectData = nullptr;

namespace {

LocalFreeObserver& TheLocalFreeObserver() {
    static LocalFreeObserver observer;
    return observer;
}

#ifndef _WIN32
constexpr const char* g_szNativeUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// Converts all of the input, or returns false.
bool IconvAll(const char* szTo, const char* szFrom, const char* pIn, std::size_t nIn, std::string& strOut) {
    iconv_t hConv = iconv_open(szTo, szFrom);
    if (hConv == reinterpret_cast<iconv_t>(-1))
        return false;
    bool bOk = true;
    char aBuffer[1024];
    char* pInPos = const_cast<char*>(pIn);
    while (nIn > 0 && bOk) {
        char* pOut = aBuffer;
        std::size_t nOutLeft = sizeof aBuffer;
        std::size_t nResult = iconv(hConv, &pInPos, &nIn, &pOut, &nOutLeft);
        int nError = errno;
        strOut.append(aBuffer, static_cast<std::size_t>(pOut - aBuffer));
        bOk = nResult != static_cast<std::size_t>(-1) || nError == E2BIG;
    }
    iconv_close(hConv);
    return bOk;
}
#endif

} // namespace

void BindDataProtectionService() {
    g_pfnCryptProtectData = nullptr;
    g_pfnCryptUnprotectData = nullptr;
#ifdef _WIN32
    HMODULE hModule = LoadLibraryA("crypt32.dll");
    g_hCrypt32 = hModule;
    if (hModule != nullptr) {
        g_pfnCryptProtectData = reinterpret_cast<PFN_CRYPT_PROTECT_DATA>(
            reinterpret_cast<void*>(GetProcAddress(hModule, "CryptProtectData")));
        g_pfnCryptUnprotectData = reinterpret_cast<PFN_CRYPT_UNPROTECT_DATA>(
            reinterpret_cast<void*>(GetProcAddress(hModule, "CryptUnprotectData")));
    }
#else
    // no such service here: the profile providers fail as on a refusal
    g_hCrypt32 = nullptr;
#endif
}

void UnbindDataProtectionService() {
#ifdef _WIN32
    if (g_hCrypt32 != nullptr)
        FreeLibrary(static_cast<HMODULE>(g_hCrypt32));
#endif
    g_hCrypt32 = nullptr;
    g_pfnCryptProtectData = nullptr;
    g_pfnCryptUnprotectData = nullptr;
}

void* QuelmLocalAlloc(std::size_t nBytes) {
#ifdef _WIN32
    return LocalAlloc(LPTR, nBytes);
#else
    return std::calloc(nBytes == 0 ? 1 : nBytes, 1);
#endif
}

void QuelmLocalFree(void* pBlock) {
    if (pBlock == nullptr)
        return;
    if (const auto& observer = TheLocalFreeObserver())
        observer(pBlock);
#ifdef _WIN32
    LocalFree(pBlock);
#else
    std::free(pBlock);
#endif
}

LocalFreeObserver SetLocalFreeObserver(LocalFreeObserver observer) {
    return std::exchange(TheLocalFreeObserver(), std::move(observer));
}

std::u16string AnsiToWide(const std::string& strAnsi) {
    std::u16string strWide;
#ifdef _WIN32
    int nChars = MultiByteToWideChar(CP_ACP, 0, strAnsi.data(), static_cast<int>(strAnsi.size()), nullptr, 0);
    if (nChars > 0) {
        strWide.resize(static_cast<std::size_t>(nChars));
        MultiByteToWideChar(CP_ACP, 0, strAnsi.data(), static_cast<int>(strAnsi.size()),
                            reinterpret_cast<wchar_t*>(strWide.data()), nChars);
    }
#else
    std::string strUtf8 = AnsiToUtf8(strAnsi, AnsiCodePage());
    std::string strBytes;
    if (IconvAll(g_szNativeUtf16, "UTF-8", strUtf8.data(), strUtf8.size(), strBytes)) {
        strWide.resize(strBytes.size() / sizeof(char16_t));
        std::memcpy(strWide.data(), strBytes.data(), strWide.size() * sizeof(char16_t));
    }
#endif
    return strWide;
}

std::string WideToAnsi(const char16_t* szWide) {
    if (szWide == nullptr)
        return {};
    std::u16string_view wide(szWide);
    std::string strAnsi;
#ifdef _WIN32
    int nBytes = WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const wchar_t*>(wide.data()),
                                     static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    if (nBytes > 0) {
        strAnsi.resize(static_cast<std::size_t>(nBytes));
        WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const wchar_t*>(wide.data()), static_cast<int>(wide.size()),
                            strAnsi.data(), nBytes, nullptr, nullptr);
    }
#else
    std::string strUtf8;
    if (IconvAll("UTF-8", g_szNativeUtf16, reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(char16_t),
                 strUtf8))
        strAnsi = Utf8ToAnsi(strUtf8, AnsiCodePage());
#endif
    return strAnsi;
}
