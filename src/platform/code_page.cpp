// SPDX-License-Identifier: MIT
#include "code_page.h"

#include "utf8_chars.h"

#include <algorithm>

namespace {

// One row of the table; CodePageForLocale walks the rows in order and returns the first one that
// matches.
struct SLanguageCodePage {
    const char* szLanguage; // a language ("ja") or a language with its territory ("zh_TW")
    int nCodePage;
};

// Territory-specific rows come before the bare language so that they win.
constexpr SLanguageCodePage g_aLanguageCodePages[] = {
    {"zh_CN", 936}, {"zh_SG", 936}, {"zh_TW", 950}, {"zh_HK", 950}, {"ja", 932},  {"ko", 949},  {"th", 874},
    {"cs", 1250},   {"hu", 1250},   {"pl", 1250},   {"ro", 1250},   {"sk", 1250}, {"sl", 1250}, {"hr", 1250},
    {"sq", 1250},   {"ru", 1251},   {"uk", 1251},   {"bg", 1251},   {"be", 1251}, {"mk", 1251}, {"sr", 1251},
    {"el", 1253},   {"tr", 1254},   {"az", 1254},   {"he", 1255},   {"ar", 1256}, {"fa", 1256}, {"ur", 1256},
    {"et", 1257},   {"lv", 1257},   {"lt", 1257},   {"vi", 1258},
};

// Length of the UTF-8 sequence that starts with byte c (1 for a stray byte).
size_t Utf8SequenceLength(unsigned char c) {
    // Bytes 0xF5 to 0xFF, 0xC0 and 0xC1 (which could only start overlong forms) and continuation
    // bytes 0x80 to 0xBF all count as stray, so a caller skips just one byte on them.
    if (c >= 0xF0 && c <= 0xF4)
        return 4;
    if (c >= 0xE0)
        return c <= 0xEF ? 3 : 1;
    if (c >= 0xC2)
        return 2;
    return 1;
}

} // namespace

// nAt must lie inside the text. The length is cut to the bytes that remain: a lead 0xE3 with one
// byte after it gives min(3, 2) = 2.
size_t InvalidUtf8Length(const std::string& strText, size_t nAt) {
    return std::min(Utf8SequenceLength(static_cast<unsigned char>(strText[nAt])), strText.size() - nAt);
}

// Returns 0 when no valid sequence starts at nAt: a stray byte, a sequence cut short, a bad
// continuation byte, an overlong form, a surrogate or a value above U+10FFFF. aUnits and nUnits
// are then left untouched, and the caller skips InvalidUtf8Length bytes.
size_t DecodeUtf8(const std::string& strText, size_t nAt, char16_t (&aUnits)[2], int& nUnits) {
    const auto c = static_cast<unsigned char>(strText[nAt]);
    if (c < 0x80) {
        aUnits[0] = c;
        nUnits = 1;
        return 1;
    }
    const size_t nLength = Utf8SequenceLength(c);
    if (nLength == 1 || nAt + nLength > strText.size())
        return 0;
    // The lead byte keeps 5, 4 or 3 payload bits, by sequence length; each continuation byte then
    // adds 6.
    char32_t nChar = c & (nLength == 2 ? 0x1F : nLength == 3 ? 0x0F : 0x07);
    for (size_t i = 1; i < nLength; ++i) {
        const auto d = static_cast<unsigned char>(strText[nAt + i]);
        if ((d & 0xC0) != 0x80)
            return 0;
        nChar = (nChar << 6) | (d & 0x3F);
    }
    // Example: E0 80 80 decodes to 0 with length 3, which is below 0x800, so it is rejected as
    // overlong.
    if ((nLength == 3 && nChar < 0x800) || (nLength == 4 && nChar < 0x10000) || nChar > 0x10FFFF ||
        (nChar >= 0xD800 && nChar <= 0xDFFF))
        return 0;
    if (nChar < 0x10000) {
        aUnits[0] = static_cast<char16_t>(nChar);
        nUnits = 1;
    } else {
        // Example: U+1F600 minus 0x10000 is 0xF600. 0xF600 >> 10 is 0x3D and its low ten bits are
        // 0x200, so the pair is D83D DE00.
        aUnits[0] = static_cast<char16_t>(0xD800 + ((nChar - 0x10000) >> 10));
        aUnits[1] = static_cast<char16_t>(0xDC00 + ((nChar - 0x10000) & 0x3FF));
        nUnits = 2;
    }
    return nLength;
}

// Example: "zh_TW.Big5" gives language "zh" and territory "TW" and matches the zh_TW row, 950. "C"
// and "en_US" match no row and give 1252. "zh_MO" passes every row and lands on the zh fallback,
// 936.
int CodePageForLocale(const std::string& strLocale) {
    // "ja_JP.UTF-8@euro" -> language "ja", territory "JP"
    std::string strName = strLocale.substr(0, strLocale.find_first_of(".@"));
    std::string strLanguage = strName.substr(0, strName.find_first_of("_-"));
    std::string strTerritory;
    // A name without '_' or '-' leaves the territory empty, so only the rows for a bare language
    // can match it.
    if (strName.size() > strLanguage.size())
        strTerritory = strName.substr(strLanguage.size() + 1);
    for (const auto& row : g_aLanguageCodePages) {
        std::string strRow = row.szLanguage;
        auto nUnderscore = strRow.find('_');
        if (nUnderscore == std::string::npos) {
            if (strRow == strLanguage)
                return row.nCodePage;
        } else if (strRow.substr(0, nUnderscore) == strLanguage && strRow.substr(nUnderscore + 1) == strTerritory) {
            return row.nCodePage;
        }
    }
    if (strLanguage == "zh")
        return 936; // Chinese without a territory reads as simplified Chinese
    return 1252;
}

std::string IconvNameOfCodePage(int nCodePage) {
    return "CP" + std::to_string(nCodePage);
}

bool IsDbcsLeadByte(unsigned char c, int nCodePage) {
    switch (nCodePage) {
    case 932:
        // In 932 the bytes 0xA0 to 0xDF are not lead bytes, so each of them stands alone.
        return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    case 936:
    case 949:
    case 950:
        return c >= 0x81 && c <= 0xFE;
    default:
        return false;
    }
}

std::string::size_type FindLastSeparator(const std::string& strText, int nCodePage) {
    std::string::size_type nLast = std::string::npos;
    for (std::string::size_type i = 0; i < strText.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(strText[i]);
        if (IsDbcsLeadByte(c, nCodePage)) {
            // Example: in 932, 0x95 0x5C is one character, so its 0x5C is never counted. A lead
            // byte in the last place steps past the end, and the loop stops.
            ++i; // a lead byte takes the next byte with it, even when that byte is 0x5C
            continue;
        }
        if (c == '\\' || c == '/')
            nLast = i;
    }
    return nLast;
}

std::string LastPathPart(const std::string& strText, int nCodePage) {
    auto nSeparator = FindLastSeparator(strText, nCodePage);
    return nSeparator == std::string::npos ? strText : strText.substr(nSeparator + 1);
}

bool EqualsNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (std::string::size_type i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        // Only ASCII letters are folded. Bytes of 0x80 and up must match exactly, so the result
        // does not depend on the code page.
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

std::string Utf8ToUtf16Le(const std::string& strUtf8) {
    return ConvertUtf8(strUtf8, "\xfd\xff",
                       [](std::string& strOut, std::string_view, const char16_t* pUnits, int nUnits) {
                           for (int k = 0; k < nUnits; ++k) {
                               // Each UTF-16 unit is written low byte first, so a surrogate pair
                               // takes four bytes.
                               strOut += static_cast<char>(pUnits[k] & 0xFF);
                               strOut += static_cast<char>(pUnits[k] >> 8);
                           }
                       });
}
