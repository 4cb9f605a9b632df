// SPDX-License-Identifier: MIT
// UTF-8 read a character at a time, as the code page conversions of every system read it: a sequence that
// is not valid (a stray byte, an overlong form, a surrogate, a sequence cut short) stands for one character
// of as many bytes as its first byte announces, and is replaced as one. Internal to src/platform.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The bytes the sequence that is not valid at nAt takes: what its first byte announces (1 for a stray
// byte), never past the end of the text.
size_t InvalidUtf8Length(const std::string& strText, size_t nAt);

// The character of the valid UTF-8 sequence at nAt in its UTF-16 units (nUnits of them); the bytes it
// takes, or 0 when no valid sequence starts there.
size_t DecodeUtf8(const std::string& strText, size_t nAt, char16_t (&aUnits)[2], int& nUnits);

// The UTF-8 text converted a character at a time: onChar(strOut, bytes, aUnits, nUnits) appends what each
// valid character becomes, and each sequence that is not valid becomes szReplacement.
template <typename FOnChar>
std::string ConvertUtf8(const std::string& strUtf8, const char* szReplacement, FOnChar onChar) {
    std::string strOut;
    for (size_t i = 0; i < strUtf8.size();) {
        char16_t aUnits[2];
        int nUnits = 0;
        if (const size_t n = DecodeUtf8(strUtf8, i, aUnits, nUnits)) {
            onChar(strOut, std::string_view(strUtf8).substr(i, n), aUnits, nUnits);
            i += n;
        } else {
            strOut += szReplacement;
            i += InvalidUtf8Length(strUtf8, i);
        }
    }
    return strOut;
}
