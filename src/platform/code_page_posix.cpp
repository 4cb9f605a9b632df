// SPDX-License-Identifier: MIT
#include "code_page.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>

namespace {

class CIconv {
public:
    CIconv(const std::string& strTo, const std::string& strFrom)
        : m_hConv(iconv_open(strTo.c_str(), strFrom.c_str())) {}
    ~CIconv() {
        if (IsOpen())
            iconv_close(m_hConv);
    }
    CIconv(const CIconv&) = delete;
    CIconv& operator=(const CIconv&) = delete;

    bool IsOpen() const { return m_hConv != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as possible; on a character it cannot take, returns false with the input
    // pointer at that character, which is never past the end.
    bool Convert(const char*& pIn, size_t& nInLeft, std::string& strOut) {
        char aBuffer[4096];
        while (nInLeft > 0) {
            char* pIn2 = const_cast<char*>(pIn);
            char* pOut = aBuffer;
            size_t nOutLeft = sizeof aBuffer;
            size_t nResult = iconv(m_hConv, &pIn2, &nInLeft, &pOut, &nOutLeft);
            int nError = errno;
            pIn = pIn2;
            strOut.append(aBuffer, pOut - aBuffer);
            // a converter may report a character it cannot take after stepping over it (glibc's CP949 does
            // for A2 E8, at the end of the input): nothing is left to step over then, and the text ends there
            if (nResult == static_cast<size_t>(-1) && nError != E2BIG)
                return nInLeft == 0;
        }
        return true;
    }

private:
    iconv_t m_hConv;
};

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

} // namespace

int AnsiCodePage() {
    for (const char* szVariable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* szValue = std::getenv(szVariable);
        if (szValue != nullptr && *szValue != '\0')
            return CodePageForLocale(szValue);
    }
    return 1252;
}

std::string AnsiToUtf8(const std::string& strAnsi, int nCodePage) {
    CIconv conv("UTF-8", IconvNameOfCodePage(nCodePage));
    if (!conv.IsOpen())
        return strAnsi;
    std::string strOut;
    const char* pIn = strAnsi.data();
    size_t nLeft = strAnsi.size();
    while (!conv.Convert(pIn, nLeft, strOut)) {
        // a byte the code page leaves undefined stands for the character of the same number, as on Windows
        unsigned char c = static_cast<unsigned char>(*pIn);
        if (c < 0x80) {
            strOut += static_cast<char>(c);
        } else {
            strOut += static_cast<char>(0xC0 | (c >> 6));
            strOut += static_cast<char>(0x80 | (c & 0x3F));
        }
        ++pIn;
        --nLeft;
    }
    return strOut;
}

std::string Utf8ToAnsi(const std::string& strUtf8, int nCodePage) {
    CIconv conv(IconvNameOfCodePage(nCodePage), "UTF-8");
    if (!conv.IsOpen())
        return strUtf8;
    std::string strOut;
    const char* pIn = strUtf8.data();
    size_t nLeft = strUtf8.size();
    while (!conv.Convert(pIn, nLeft, strOut)) {
        strOut += '?';
        size_t nSkip = std::min(Utf8SequenceLength(static_cast<unsigned char>(*pIn)), nLeft);
        pIn += nSkip;
        nLeft -= nSkip;
    }
    return strOut;
}

std::string Utf8ToUtf16Le(const std::string& strUtf8) {
    CIconv conv("UTF-16LE", "UTF-8");
    if (!conv.IsOpen())
        return {};
    std::string strOut;
    const char* pIn = strUtf8.data();
    size_t nLeft = strUtf8.size();
    while (!conv.Convert(pIn, nLeft, strOut)) {
        strOut += "\xfd\xff";
        size_t nSkip = std::min(Utf8SequenceLength(static_cast<unsigned char>(*pIn)), nLeft);
        pIn += nSkip;
        nLeft -= nSkip;
    }
    return strOut;
}
