// SPDX-License-Identifier: MIT
// Just enough JSON for the command-line tool's output: escaped strings.
#pragma once

#include <cstddef>
#include <string>

// The text (UTF-8) as a quoted JSON string.
std::string JsonString(const std::string& strUtf8);

// The bytes in lower-case hex, as the *_hex fields give bytes that are no text.
std::string HexBytes(const std::string& strBytes);

// Length of the well-formed UTF-8 sequence at the start of p (nLeft bytes), or 0 when it is not one.
size_t Utf8SequenceAt(const unsigned char* p, size_t nLeft);

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(const std::string& strText);
