// SPDX-License-Identifier: MIT
#include "json_writer.h"

#include <cstdio>

size_t Utf8SequenceAt(const unsigned char* p, size_t nLeft) {
    size_t nLength = p[0] < 0x80                    ? 1
                     : p[0] >= 0xC2 && p[0] <= 0xDF ? 2
                     : p[0] >= 0xE0 && p[0] <= 0xEF ? 3
                     : p[0] >= 0xF0 && p[0] <= 0xF4 ? 4
                                                    : 0;
    if (nLength == 0 || nLength > nLeft)
        return 0;
    for (size_t i = 1; i < nLength; ++i)
        if ((p[i] & 0xC0) != 0x80)
            return 0;
    // no overlong forms, no surrogates, nothing above U+10FFFF
    if ((p[0] == 0xE0 && p[1] < 0xA0) || (p[0] == 0xED && p[1] > 0x9F) || (p[0] == 0xF0 && p[1] < 0x90) ||
        (p[0] == 0xF4 && p[1] > 0x8F))
        return 0;
    return nLength;
}

std::string JsonString(const std::string& strUtf8) {
    std::string strOut = "\"";
    const auto* p = reinterpret_cast<const unsigned char*>(strUtf8.data());
    for (size_t i = 0; i < strUtf8.size(); ++i) {
        unsigned char c = p[i];
        if (c >= 0x80) {
            // a path in another encoding would make the output invalid JSON: such a byte shows as U+FFFD
            size_t nLength = Utf8SequenceAt(p + i, strUtf8.size() - i);
            if (nLength == 0) {
                strOut += "\xEF\xBF\xBD";
            } else {
                strOut.append(strUtf8, i, nLength);
                i += nLength - 1;
            }
            continue;
        }
        switch (c) {
        case '"':
            strOut += "\\\"";
            break;
        case '\\':
            strOut += "\\\\";
            break;
        case '\n':
            strOut += "\\n";
            break;
        case '\r':
            strOut += "\\r";
            break;
        case '\t':
            strOut += "\\t";
            break;
        default:
            if (c < 0x20) {
                char szEscape[8];
                std::snprintf(szEscape, sizeof szEscape, "\\u%04x", c);
                strOut += szEscape;
            } else {
                strOut += static_cast<char>(c);
            }
        }
    }
    strOut += "\"";
    return strOut;
}

bool IsValidUtf8(const std::string& strText) {
    const auto* p = reinterpret_cast<const unsigned char*>(strText.data());
    for (size_t i = 0; i < strText.size();) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        size_t nLength = Utf8SequenceAt(p + i, strText.size() - i);
        if (nLength == 0)
            return false;
        i += nLength;
    }
    return true;
}

std::string HexBytes(const std::string& strBytes) {
    static const char aDigits[] = "0123456789abcdef";
    std::string strHex;
    for (unsigned char c : strBytes) {
        strHex += aDigits[c >> 4];
        strHex += aDigits[c & 15];
    }
    return strHex;
}

CJsonObject& CJsonObject::Field(std::string_view strKey, const std::string& strValue) {
    if (!m_strFields.empty())
        m_strFields += ", ";
    m_strFields += JsonString(std::string(strKey));
    m_strFields += ": ";
    m_strFields += strValue;
    return *this;
}

CJsonObject& CJsonObject::String(std::string_view strKey, const std::string& strUtf8) {
    return Field(strKey, JsonString(strUtf8));
}

CJsonObject& CJsonObject::Null(std::string_view strKey) {
    return Field(strKey, "null");
}

CJsonObject& CJsonObject::Bool(std::string_view strKey, bool bValue) {
    return Field(strKey, bValue ? "true" : "false");
}

CJsonObject& CJsonObject::Fixed(std::string_view strKey, double fValue, int nDecimals) {
    char sz[64];
    std::snprintf(sz, sizeof sz, "%.*f", nDecimals, fValue);
    return Field(strKey, sz);
}

CJsonObject& CJsonObject::Objects(std::string_view strKey, const std::vector<CJsonObject>& items) {
    std::string strArray = "[";
    for (const CJsonObject& item : items) {
        if (strArray.size() > 1)
            strArray += ", ";
        strArray += item.Text();
    }
    return Field(strKey, strArray + "]");
}
