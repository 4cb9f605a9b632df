// SPDX-License-Identifier: MIT
// The code pages are Windows' own here. The conversions give what the POSIX side's iconv gives: a byte
// the code page does not define stands for the character of its own number, a character the code page
// lacks becomes '?' (never a look-alike: WC_NO_BEST_FIT_CHARS), and a UTF-8 sequence that is not valid
// becomes one '?' (or U+FFFD) for the length its first byte announces. One difference remains: iconv's
// CP932 also takes nine characters that Windows keeps apart (U+00A5 as 0x5C, the wave dash U+301C as
// the byte of U+FF5E, ...); here they are lacking, as WideCharToMultiByte without best fit says.
#include "code_page.h"

#include <windows.h>

#include <algorithm>

namespace {

// Length of the UTF-8 sequence that starts with byte c (1 for a stray byte).
size_t Utf8SequenceLength(unsigned char c) {
    if (c >= 0xF0 && c <= 0xF4)
        return 4;
    if (c >= 0xE0)
        return c <= 0xEF ? 3 : 1;
    if (c >= 0xC2)
        return 2;
    return 1;
}

// The character of the valid UTF-8 sequence at nAt in its UTF-16 units (nUnits of them); the bytes it
// takes, or 0 when no valid sequence starts there (a stray byte, an overlong form, a surrogate, a
// sequence cut short).
size_t DecodeUtf8(const std::string& strText, size_t nAt, wchar_t (&aUnits)[2], int& nUnits) {
    const auto c = static_cast<unsigned char>(strText[nAt]);
    if (c < 0x80) {
        aUnits[0] = c;
        nUnits = 1;
        return 1;
    }
    const size_t nLength = Utf8SequenceLength(c);
    if (nLength == 1 || nAt + nLength > strText.size())
        return 0;
    char32_t nChar = c & (nLength == 2 ? 0x1F : nLength == 3 ? 0x0F : 0x07);
    for (size_t i = 1; i < nLength; ++i) {
        const auto d = static_cast<unsigned char>(strText[nAt + i]);
        if ((d & 0xC0) != 0x80)
            return 0;
        nChar = (nChar << 6) | (d & 0x3F);
    }
    if ((nLength == 3 && nChar < 0x800) || (nLength == 4 && nChar < 0x10000) || nChar > 0x10FFFF ||
        (nChar >= 0xD800 && nChar <= 0xDFFF))
        return 0;
    if (nChar < 0x10000) {
        aUnits[0] = static_cast<wchar_t>(nChar);
        nUnits = 1;
    } else {
        aUnits[0] = static_cast<wchar_t>(0xD800 + ((nChar - 0x10000) >> 10));
        aUnits[1] = static_cast<wchar_t>(0xDC00 + ((nChar - 0x10000) & 0x3FF));
        nUnits = 2;
    }
    return nLength;
}

void AppendUtf8(std::string& strOut, const wchar_t* pUnits, int nUnits) {
    char aBytes[16];
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, pUnits, nUnits, aBytes, sizeof aBytes, nullptr, nullptr);
    strOut.append(aBytes, static_cast<size_t>(std::max(n, 0)));
}

// The UTF-8 text with every sequence that is not valid replaced by strReplacement.
std::string ValidUtf8(const std::string& strUtf8, const char* szReplacement) {
    std::string strOut;
    for (size_t i = 0; i < strUtf8.size();) {
        wchar_t aUnits[2];
        int nUnits = 0;
        if (const size_t n = DecodeUtf8(strUtf8, i, aUnits, nUnits)) {
            strOut.append(strUtf8, i, n);
            i += n;
        } else {
            strOut += szReplacement;
            i += std::min(Utf8SequenceLength(static_cast<unsigned char>(strUtf8[i])), strUtf8.size() - i);
        }
    }
    return strOut;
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
    std::string strOut;
    for (size_t i = 0; i < strUtf8.size();) {
        wchar_t aUnits[2];
        int nUnits = 0;
        const size_t n = DecodeUtf8(strUtf8, i, aUnits, nUnits);
        if (n == 0) {
            strOut += '?';
            i += std::min(Utf8SequenceLength(static_cast<unsigned char>(strUtf8[i])), strUtf8.size() - i);
            continue;
        }
        i += n;
        if (nUnits == 1 && aUnits[0] < 0x80) {
            strOut += static_cast<char>(aUnits[0]);
            continue;
        }
        // the C1 controls are characters of no ANSI code page, though Windows gives each its own byte
        if (nUnits == 1 && aUnits[0] <= 0x9F) {
            strOut += '?';
            continue;
        }
        char aBytes[8];
        BOOL bUsedDefault = FALSE;
        const int nBytes = ::WideCharToMultiByte(nPage, WC_NO_BEST_FIT_CHARS, aUnits, nUnits, aBytes, sizeof aBytes,
                                                 "?", &bUsedDefault);
        // bytes the code page itself does not read back as the character (a private-use character that
        // Windows gives an undefined byte) are no character of it either
        wchar_t aBack[2];
        if (nBytes <= 0 || bUsedDefault ||
            ::MultiByteToWideChar(nPage, MB_ERR_INVALID_CHARS, aBytes, nBytes, aBack, 2) != nUnits ||
            !std::equal(aUnits, aUnits + nUnits, aBack))
            strOut += '?';
        else
            strOut.append(aBytes, static_cast<size_t>(nBytes));
    }
    return strOut;
}

std::string Utf8ToUtf16Le(const std::string& strUtf8) {
    std::string strOut;
    for (size_t i = 0; i < strUtf8.size();) {
        wchar_t aUnits[2];
        int nUnits = 0;
        if (const size_t n = DecodeUtf8(strUtf8, i, aUnits, nUnits)) {
            for (int k = 0; k < nUnits; ++k) {
                strOut += static_cast<char>(aUnits[k] & 0xFF);
                strOut += static_cast<char>(aUnits[k] >> 8);
            }
            i += n;
        } else {
            strOut += "\xfd\xff";
            i += std::min(Utf8SequenceLength(static_cast<unsigned char>(strUtf8[i])), strUtf8.size() - i);
        }
    }
    return strOut;
}
