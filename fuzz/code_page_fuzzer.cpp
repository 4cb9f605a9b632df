// SPDX-License-Identifier: MIT
// Converts arbitrary bytes between UTF-8 and the code pages 932, 936, 949, 950 and 1252, and splits them
// at their last separator. The first byte chooses the code page; the rest is the text, read as ANSI and,
// for the way back, as UTF-8. Aborts when a promise of the conversions is broken:
// - the separator found is a '\' or '/' that starts a character (never the second byte of a double-byte
//   character), the part after it has no separator, and a folder in front ("x\") changes nothing;
// - ANSI to UTF-8 always gives valid UTF-8;
// - for a text whose every character the code page defines, splitting before converting gives the part
//   after the last separator of the converted text, and UTF-8 to ANSI and back gives the same
//   characters (and in 1252, where each character is one byte, the same bytes);
// - UTF-8 to ANSI and back keeps the number of characters of valid UTF-8.
#include "code_page.h"

#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

constexpr int g_aCodePages[] = {932, 936, 949, 950, 1252};

void Check(bool bHolds, const char* szPromise, int nCodePage) {
    if (!bHolds) {
        std::fprintf(stderr, "broken in code page %d: %s\n", nCodePage, szPromise);
        std::abort();
    }
}

// The number of characters of strict UTF-8 (no overlong forms, surrogates or values past U+10FFFF);
// none when the bytes are not UTF-8.
std::optional<size_t> Utf8Characters(const std::string& strText) {
    size_t nCount = 0;
    for (size_t i = 0; i < strText.size(); ++nCount) {
        auto c = static_cast<unsigned char>(strText[i]);
        size_t nLength = c < 0x80                 ? 1
                         : c >= 0xC2 && c <= 0xDF ? 2
                         : c >= 0xE0 && c <= 0xEF ? 3
                         : c >= 0xF0 && c <= 0xF4 ? 4
                                                  : 0;
        if (nLength == 0 || strText.size() - i < nLength)
            return std::nullopt;
        uint32_t nValue = nLength == 1 ? c : c & (0x7F >> nLength);
        for (size_t k = 1; k < nLength; ++k) {
            auto cNext = static_cast<unsigned char>(strText[i + k]);
            if ((cNext & 0xC0) != 0x80)
                return std::nullopt;
            nValue = (nValue << 6) | (cNext & 0x3F);
        }
        static constexpr uint32_t aSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (nValue < aSmallest[nLength] || nValue > 0x10FFFF || (nValue >= 0xD800 && nValue <= 0xDFFF))
            return std::nullopt;
        i += nLength;
    }
    return nCount;
}

// True when the code page defines every character of the text, asked of iconv itself.
bool DefinesEveryCharacter(const std::string& strAnsi, int nCodePage) {
    iconv_t hConv = iconv_open("UTF-8", IconvNameOfCodePage(nCodePage).c_str());
    if (hConv == reinterpret_cast<iconv_t>(-1))
        return false;
    std::string strOut(strAnsi.size() * 4 + 16, '\0');
    char* pIn = const_cast<char*>(strAnsi.data());
    size_t nInLeft = strAnsi.size();
    char* pOut = strOut.data();
    size_t nOutLeft = strOut.size();
    bool bDefined = iconv(hConv, &pIn, &nInLeft, &pOut, &nOutLeft) != static_cast<size_t>(-1) && nInLeft == 0;
    iconv_close(hConv);
    return bDefined;
}

// True when byte nIndex starts a character, walking from the text's start.
bool StartsCharacter(const std::string& strText, size_t nIndex, int nCodePage) {
    size_t i = 0;
    while (i < nIndex)
        i += IsDbcsLeadByte(static_cast<unsigned char>(strText[i]), nCodePage) ? 2 : 1;
    return i == nIndex;
}

std::string AfterLastSeparator(const std::string& strUtf8) {
    auto nSeparator = strUtf8.find_last_of("\\/");
    return nSeparator == std::string::npos ? strUtf8 : strUtf8.substr(nSeparator + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize < 1)
        return 0;
    const int nCodePage = g_aCodePages[pData[0] % (sizeof g_aCodePages / sizeof g_aCodePages[0])];
    const std::string strText(reinterpret_cast<const char*>(pData + 1), nSize - 1);

    // splitting at the last separator
    auto nSeparator = FindLastSeparator(strText, nCodePage);
    const std::string strPart = LastPathPart(strText, nCodePage);
    if (nSeparator != std::string::npos) {
        Check(strText[nSeparator] == '\\' || strText[nSeparator] == '/', "the separator found is no separator",
              nCodePage);
        Check(StartsCharacter(strText, nSeparator, nCodePage), "the separator found is inside a character", nCodePage);
        Check(strPart == strText.substr(nSeparator + 1), "the last part is not what follows the separator", nCodePage);
    } else {
        Check(strPart == strText, "a text without separator is not its own last part", nCodePage);
    }
    Check(FindLastSeparator(strPart, nCodePage) == std::string::npos, "the last part has a separator", nCodePage);
    Check(LastPathPart("x\\" + strText, nCodePage) == strPart, "a folder in front changes the last part", nCodePage);

    // ANSI to UTF-8
    const std::string strUtf8 = AnsiToUtf8(strText, nCodePage);
    Check(Utf8Characters(strUtf8).has_value(), "ANSI to UTF-8 gave no valid UTF-8", nCodePage);
    if (DefinesEveryCharacter(strText, nCodePage)) {
        Check(AnsiToUtf8(strPart, nCodePage) == AfterLastSeparator(strUtf8),
              "splitting before converting differs from splitting after", nCodePage);
        const std::string strBack = Utf8ToAnsi(strUtf8, nCodePage);
        Check(AnsiToUtf8(strBack, nCodePage) == strUtf8, "UTF-8 to ANSI and back changed a character", nCodePage);
        if (nCodePage == 1252)
            Check(strBack == strText, "1252 to UTF-8 and back changed a byte", nCodePage);
    }

    // UTF-8 to ANSI
    const std::string strAnsi = Utf8ToAnsi(strText, nCodePage);
    if (auto nCharacters = Utf8Characters(strText))
        Check(Utf8Characters(AnsiToUtf8(strAnsi, nCodePage)) == nCharacters,
              "UTF-8 to ANSI and back changed the number of characters", nCodePage);
    return 0;
}
