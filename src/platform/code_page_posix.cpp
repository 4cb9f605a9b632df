// SPDX-License-Identifier: MIT
#include "code_page.h"

#include "utf8_chars.h"

#include <iconv.h>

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

    // All of strIn converted; at each character the converter cannot take, onStuck(strOut, nAt) appends
    // what stands for it and gives how many bytes it takes.
    template <typename FOnStuck> std::string ConvertAll(const std::string& strIn, FOnStuck onStuck) {
        std::string strOut;
        const char* pIn = strIn.data();
        size_t nLeft = strIn.size();
        while (!Convert(pIn, nLeft, strOut)) {
            const size_t nSkip = onStuck(strOut, static_cast<size_t>(pIn - strIn.data()));
            pIn += nSkip;
            nLeft -= nSkip;
        }
        return strOut;
    }

private:
    iconv_t m_hConv;
};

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
    return conv.ConvertAll(strAnsi, [&strAnsi](std::string& strOut, size_t nAt) {
        // a byte the code page leaves undefined stands for the character of the same number, as on Windows
        const auto c = static_cast<unsigned char>(strAnsi[nAt]);
        if (c < 0x80) {
            strOut += static_cast<char>(c);
        } else {
            strOut += static_cast<char>(0xC0 | (c >> 6));
            strOut += static_cast<char>(0x80 | (c & 0x3F));
        }
        return size_t{1};
    });
}

std::string Utf8ToAnsi(const std::string& strUtf8, int nCodePage) {
    CIconv conv(IconvNameOfCodePage(nCodePage), "UTF-8");
    if (!conv.IsOpen())
        return strUtf8;
    return conv.ConvertAll(strUtf8, [&strUtf8](std::string& strOut, size_t nAt) {
        strOut += '?';
        return InvalidUtf8Length(strUtf8, nAt);
    });
}
