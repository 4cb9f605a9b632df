// Just enough JSON for the command-line tool's output: escaped strings.
#pragma once

#include <string>

// The text (UTF-8) as a quoted JSON string.
std::string JsonString(const std::string& strUtf8);
