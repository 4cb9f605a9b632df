// SPDX-License-Identifier: MIT
#include "entry_name_rules.h"

#include "quelm_project.h"

#include <cctype>
#include <cstring>

namespace {

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualsAsciiNoCase(const std::string& strText, const char* szUpper) {
    if (strText.size() != std::strlen(szUpper))
        return false;
    for (size_t i = 0; i < strText.size(); ++i)
        if (UpperAscii(strText[i]) != szUpper[i])
            return false;
    return true;
}

// True when strBase (a part without its extension and closing blanks) names a device: opening it
// anywhere opens the device instead of a file.
bool IsDeviceName(const std::string& strBase) {
    for (const char* szName : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (EqualsAsciiNoCase(strBase, szName))
            return true;
    if (strBase.size() < 4 ||
        !(EqualsAsciiNoCase(strBase.substr(0, 3), "COM") || EqualsAsciiNoCase(strBase.substr(0, 3), "LPT")))
        return false;
    const std::string strNumber = strBase.substr(3);
    // Windows counts the superscript digits one to three (U+00B9, U+00B2, U+00B3) as digits here
    return (strNumber.size() == 1 && strNumber[0] >= '1' && strNumber[0] <= '9') || strNumber == "\xC2\xB9" ||
           strNumber == "\xC2\xB2" || strNumber == "\xC2\xB3";
}

bool IsForbiddenInWindowsNames(unsigned char c) {
    return (c >= 1 && c <= 31) || std::strchr("<>\"|?*", c) != nullptr;
}

// Decodes the UTF-8 character at strText[i], moving i past it; false (i unmoved) for a byte that starts none.
bool DecodeUtf8(const std::string& strText, size_t& i, char32_t& c) {
    const auto nLead = static_cast<unsigned char>(strText[i]);
    size_t nLength = nLead < 0x80           ? 1
                     : (nLead >> 5) == 0x6  ? 2
                     : (nLead >> 4) == 0xE  ? 3
                     : (nLead >> 3) == 0x1E ? 4
                                            : 0;
    if (nLength == 0 || i + nLength > strText.size())
        return false;
    char32_t value = nLength == 1 ? nLead : nLead & (0x7F >> nLength);
    for (size_t k = 1; k < nLength; ++k) {
        const auto nNext = static_cast<unsigned char>(strText[i + k]);
        if ((nNext & 0xC0) != 0x80)
            return false;
        value = (value << 6) | (nNext & 0x3F);
    }
    // an overlong form, a surrogate or a value past Unicode is no character: its bytes stay as they are
    constexpr char32_t aLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < aLeast[nLength] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
        return false;
    c = value;
    i += nLength;
    return true;
}

void AppendUtf8(std::string& strText, char32_t c) {
    if (c < 0x80) {
        strText += static_cast<char>(c);
    } else if (c < 0x800) {
        strText += static_cast<char>(0xC0 | (c >> 6));
        strText += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        strText += static_cast<char>(0xE0 | (c >> 12));
        strText += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        strText += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        strText += static_cast<char>(0xF0 | (c >> 18));
        strText += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        strText += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        strText += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The upper-case letter of c, for the letters the folding covers.
char32_t UpperLetter(char32_t c) {
    if ((c >= U'a' && c <= U'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) ||
        (c >= 0x430 && c <= 0x44F))
        return c - 0x20;
    if (c == 0xFF)
        return 0x178;
    if (c == 0x3C2) // the final sigma
        return 0x3A3;
    if (c >= 0x450 && c <= 0x45F)
        return c - 0x50;
    // Latin Extended-A pairs a capital with the small letter after it: at even code points up to U+0137
    // and from U+014A to U+0177, at odd ones from U+0139 to U+0148 and from U+0179 to U+017E; the dotted
    // and the dotless i (U+0130, U+0131) pair with plain I and i, which Windows does not fold to them
    const bool bOddSmall = (c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
    const bool bEvenSmall = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if ((bOddSmall && c % 2 == 1) || (bEvenSmall && c % 2 == 0))
        return c - 1;
    return c;
}

} // namespace

ESkipReason NamePartFault(const std::string& strPart, ENameRules eRules) {
    if (eRules == ENameRules::Posix || strPart.empty() || strPart == "." || strPart == "..")
        return ESkipReason::None;
    // the device is named by the part before its first dot or colon, blanks before those dropped
    std::string strBase = strPart.substr(0, strPart.find_first_of(".:"));
    while (!strBase.empty() && strBase.back() == ' ')
        strBase.pop_back();
    if (IsDeviceName(strBase))
        return ESkipReason::DeviceName;
    if (strPart.size() >= 2 && std::isalpha(static_cast<unsigned char>(strPart[0])) && strPart[1] == ':')
        return ESkipReason::OutsideTarget;
    if (strPart.find(':') != std::string::npos)
        return ESkipReason::DataStream;
    for (char c : strPart)
        if (IsForbiddenInWindowsNames(static_cast<unsigned char>(c)))
            return ESkipReason::ForbiddenCharacter;
    if (strPart.back() == '.' || strPart.back() == ' ')
        return ESkipReason::DotOrSpaceEnd;
    return ESkipReason::None;
}

ESkipReason NamePartsFault(const std::vector<std::string>& parts, ENameRules eRules) {
    for (const std::string& strPart : parts)
        if (ESkipReason eFault = NamePartFault(strPart, eRules); eFault != ESkipReason::None)
            return eFault;
    return ESkipReason::None;
}

bool PartsAliasOtherFile(const std::string& strTargetPath, const std::vector<std::string>& parts, ENameRules eRules) {
    if (eRules != ENameRules::Windows)
        return false;
    std::string strFolder = strTargetPath;
    for (const std::string& strPart : parts) {
        if (NameAliasesOtherFile(strFolder, strPart))
            return true;
        if (!strFolder.empty() && strFolder.back() != '/')
            strFolder += '/';
        strFolder += strPart;
    }
    return false;
}

std::string FoldedName(const std::string& strName, ENameRules eRules) {
    if (eRules == ENameRules::Posix)
        return strName;
    std::string strFolded;
    strFolded.reserve(strName.size());
    for (size_t i = 0; i < strName.size();) {
        char32_t c = 0;
        if (DecodeUtf8(strName, i, c))
            AppendUtf8(strFolded, UpperLetter(c));
        else
            strFolded += strName[i++];
    }
    return strFolded;
}
