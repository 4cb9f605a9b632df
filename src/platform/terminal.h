// SPDX-License-Identifier: MIT
// The terminal of the command-line tool: whether a standard stream is one, and reading a password
// from it without echo.
#pragma once

#include <string>

enum class EStandardStream { Input, Output, Error };

bool IsTerminal(EStandardStream eStream);

// Writes the prompt to the controlling terminal and reads one line from it with echo switched off;
// false when there is no terminal or the read fails. The line end is not part of the result.
bool ReadPasswordFromTerminal(const std::string& strPrompt, std::string& strPassword);
