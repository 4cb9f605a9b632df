// Just enough JSON for the command-line tool's output: escaped strings.
#pragma once

#include <string>

// The text (UTF-8) as a quoted JSON string.
std::string JsonString(const std::string& strUtf8);

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(const std::string& strText);
