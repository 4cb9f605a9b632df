// SPDX-License-Identifier: MIT
// UTF-8 read a character at a time, as the code page conversions of every system read it: a sequence that
// is not valid (a stray byte, an overlong form, a surrogate, a sequence cut short) stands for one character
// of as many bytes as its first byte announces, and is replaced as one. Internal to src/platform.
#pragma once

#include <cstddef>
#include <string>

// The bytes the sequence that is not valid at nAt takes: what its first byte announces (1 for a stray
// byte), never past the end of the text.
size_t InvalidUtf8Length(const std::string& strText, size_t nAt);

// The character of the valid UTF-8 sequence at nAt in its UTF-16 units (nUnits of them); the bytes it
// takes, or 0 when no valid sequence starts there.
size_t DecodeUtf8(const std::string& strText, size_t nAt, char16_t (&aUnits)[2], int& nUnits);
