// SPDX-License-Identifier: MIT
#include "data_protection_service.h"

#include "code_page.h"

#include <iconv.h>

#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

void FreeLocalBlock(void* pBlock);

namespace {

// The service's UTF-16 is in the machine's byte order, so iconv is asked for the form with that
// order named; plain UTF-16 may add a byte-order mark.
constexpr const char* g_szNativeUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// Converts all of the input, or returns false.
bool IconvAll(const char* szTo, const char* szFrom, const char* pIn, std::size_t nIn, std::string& strOut) {
    iconv_t hConv = iconv_open(szTo, szFrom);
    if (hConv == reinterpret_cast<iconv_t>(-1))
        return false;
    bool bOk = true;
    char aBuffer[1024];
    char* pInPos = const_cast<char*>(pIn);
    // Each pass converts into the 1024-byte buffer and appends what was written. E2BIG only means
    // the buffer filled, so the loop goes on from where iconv left the input. Any other error,
    // such as an invalid or incomplete sequence, ends it with false. For example, 3000 bytes of
    // output take three passes.
    while (nIn > 0 && bOk) {
        char* pOut = aBuffer;
        std::size_t nOutLeft = sizeof aBuffer;
        std::size_t nResult = iconv(hConv, &pInPos, &nIn, &pOut, &nOutLeft);
        // errno is saved at once, before append can change it.
        int nError = errno;
        strOut.append(aBuffer, static_cast<std::size_t>(pOut - aBuffer));
        bOk = nResult != static_cast<std::size_t>(-1) || nError == E2BIG;
    }
    iconv_close(hConv);
    return bOk;
}

} // namespace

void BindDataProtectionService() {
    // no such service here: the profile providers fail as on a refusal
    g_hCrypt32 = nullptr;
    g_pfnCryptProtectData = nullptr;
    g_pfnCryptUnprotectData = nullptr;
}

void UnbindDataProtectionService() {
    g_hCrypt32 = nullptr;
    g_pfnCryptProtectData = nullptr;
    g_pfnCryptUnprotectData = nullptr;
}

void* QuelmLocalAlloc(std::size_t nBytes) {
    // calloc zero-fills as LPTR does. A request for 0 bytes asks for 1, so that a block still
    // comes back for QuelmLocalFree to release.
    return std::calloc(nBytes == 0 ? 1 : nBytes, 1);
}

void FreeLocalBlock(void* pBlock) {
    std::free(pBlock);
}

std::u16string AnsiToWide(const std::string& strAnsi) {
    std::u16string strWide;
    std::string strUtf8 = AnsiToUtf8(strAnsi, AnsiCodePage());
    std::string strBytes;
    // The ANSI text goes to UTF-8 in the ANSI code page first, then iconv makes UTF-16 of it; if
    // the conversion fails, the result stays empty.
    if (IconvAll(g_szNativeUtf16, "UTF-8", strUtf8.data(), strUtf8.size(), strBytes)) {
        // The bytes are copied into char16_t units, two bytes each; for example, "ab" gives 4
        // bytes and 2 units.
        strWide.resize(strBytes.size() / sizeof(char16_t));
        std::memcpy(strWide.data(), strBytes.data(), strWide.size() * sizeof(char16_t));
    }
    return strWide;
}

std::string WideToAnsi(const char16_t* szWide) {
    if (szWide == nullptr)
        return {};
    std::u16string_view wide(szWide);
    std::string strAnsi;
    std::string strUtf8;
    // The view ends at the first zero unit, and its length is passed in bytes, twice the unit
    // count. A failed conversion gives an empty string.
    if (IconvAll("UTF-8", g_szNativeUtf16, reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(char16_t),
                 strUtf8))
        strAnsi = Utf8ToAnsi(strUtf8, AnsiCodePage());
    return strAnsi;
}
