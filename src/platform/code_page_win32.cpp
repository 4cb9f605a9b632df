// SPDX-License-Identifier: MIT
// The code pages are Windows' own here. The conversions give what the POSIX side's iconv gives: a byte
// the code page does not define stands for the character of its own number, a character the code page
// lacks becomes '?' (never a look-alike: WC_NO_BEST_FIT_CHARS), and a UTF-8 sequence that is not valid
// becomes one '?' (or U+FFFD) for the length its first byte announces. One difference remains: iconv's
// CP932 also takes nine characters that Windows keeps apart (U+00A5 as 0x5C, the wave dash U+301C as
// the byte of U+FF5E, ...); here they are lacking, as WideCharToMultiByte without best fit says.
#include "code_page.h"

#include "utf8_chars.h"

#include <windows.h>

#include <algorithm>

namespace {

// The UTF-16 units as Windows' calls take them (wchar_t is 16 bits wide here).
const wchar_t* WideUnits(const char16_t* pUnits) {
    return reinterpret_cast<const wchar_t*>(pUnits);
}

void AppendUtf8(std::string& strOut, const wchar_t* pUnits, int nUnits) {
    char aBytes[16];
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, pUnits, nUnits, aBytes, sizeof aBytes, nullptr, nullptr);
    strOut.append(aBytes, static_cast<size_t>(std::max(n, 0)));
}

// The UTF-8 text with every sequence that is not valid replaced by strReplacement.
std::string ValidUtf8(const std::string& strUtf8, const char* szReplacement) {
    return ConvertUtf8(strUtf8, szReplacement,
                       [](std::string& strOut, std::string_view bytes, const char16_t*, int) { strOut += bytes; });
}

} // namespace

int AnsiCodePage() {
    return static_cast<int>(::GetACP());
}

std::string AnsiToUtf8(const std::string& strAnsi, int nCodePage) {
    if (nCodePage == CP_UTF8)
        return ValidUtf8(strAnsi, "\xEF\xBF\xBD");
    const auto nPage = static_cast<UINT>(nCodePage);
    if (!::IsValidCodePage(nPage))
        return strAnsi;
    std::string strOut;
    for (size_t i = 0; i < strAnsi.size();) {
        const auto c = static_cast<unsigned char>(strAnsi[i]);
        if (c < 0x80) {
            strOut += static_cast<char>(c);
            ++i;
            continue;
        }
        // a lead byte takes the next byte with it; the two must make a character of the code page
        const int nBytes = ::IsDBCSLeadByteEx(nPage, c) ? 2 : 1;
        wchar_t aUnits[2];
        const int nUnits =
            i + static_cast<size_t>(nBytes) <= strAnsi.size()
                ? ::MultiByteToWideChar(nPage, MB_ERR_INVALID_CHARS, strAnsi.data() + i, nBytes, aUnits, 2)
                : 0;
        if (nUnits > 0) {
            AppendUtf8(strOut, aUnits, nUnits);
            i += static_cast<size_t>(nBytes);
        } else {
            // a byte the code page leaves undefined stands for the character of the same number
            const wchar_t cOwn = c;
            AppendUtf8(strOut, &cOwn, 1);
            ++i;
        }
    }
    return strOut;
}

std::string Utf8ToAnsi(const std::string& strUtf8, int nCodePage) {
    if (nCodePage == CP_UTF8)
        return ValidUtf8(strUtf8, "?");
    const auto nPage = static_cast<UINT>(nCodePage);
    if (!::IsValidCodePage(nPage))
        return strUtf8;
    return ConvertUtf8(strUtf8, "?",
                       [nPage](std::string& strOut, std::string_view, const char16_t* pUnits, int nUnits) {
                           if (nUnits == 1 && pUnits[0] < 0x80) {
                               strOut += static_cast<char>(pUnits[0]);
                               return;
                           }
                           // the C1 controls are characters of no ANSI code page, though Windows gives each its own
                           // byte
                           if (nUnits == 1 && pUnits[0] <= 0x9F) {
                               strOut += '?';
                               return;
                           }
                           char aBytes[8];
                           BOOL bUsedDefault = FALSE;
                           const int nBytes = ::WideCharToMultiByte(nPage, WC_NO_BEST_FIT_CHARS, WideUnits(pUnits),
                                                                    nUnits, aBytes, sizeof aBytes, "?", &bUsedDefault);
                           // bytes the code page itself does not read back as the character (a private-use character
                           // that Windows gives an undefined byte) are no character of it either
                           wchar_t aBack[2];
                           if (nBytes <= 0 || bUsedDefault ||
                               ::MultiByteToWideChar(nPage, MB_ERR_INVALID_CHARS, aBytes, nBytes, aBack, 2) != nUnits ||
                               !std::equal(pUnits, pUnits + nUnits, aBack))
                               strOut += '?';
                           else
                               strOut.append(aBytes, static_cast<size_t>(nBytes));
                       });
}
