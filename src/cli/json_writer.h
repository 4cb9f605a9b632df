// SPDX-License-Identifier: MIT
// The JSON that unquelm-cli prints: objects written field by field in the order given, as
// {"key": value, "key": value}, with strings in UTF-8.
#pragma once

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One JSON object, built up field by field.
class CJsonObject {
public:
    CJsonObject& String(std::string_view strKey, const std::string& strUtf8);
    CJsonObject& Null(std::string_view strKey);
    CJsonObject& Bool(std::string_view strKey, bool bValue);
    template <std::integral T>
    requires(!std::same_as<T, bool>) CJsonObject& Number(std::string_view strKey, T nValue) {
        return Field(strKey, std::to_string(nValue));
    }
    // A number with a fixed count of decimals ("0.125").
    CJsonObject& Fixed(std::string_view strKey, double fValue, int nDecimals);
    CJsonObject& Objects(std::string_view strKey, const std::vector<CJsonObject>& items);

    // The object's text, without a line end.
    std::string Text() const { return "{" + m_strFields + "}"; }

private:
    CJsonObject& Field(std::string_view strKey, const std::string& strValue);

    std::string m_strFields;
};

// The text (UTF-8) as a quoted JSON string; a byte that is no UTF-8 shows as U+FFFD.
std::string JsonString(const std::string& strUtf8);

// The bytes in lower-case hex, as the *_hex fields give bytes that are no text.
std::string HexBytes(const std::string& strBytes);

// Length of the well-formed UTF-8 sequence at the start of p (nLeft bytes), or 0 when it is not one.
size_t Utf8SequenceAt(const unsigned char* p, size_t nLeft);

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(const std::string& strText);
