// SPDX-License-Identifier: MIT
// The terminal of the command-line tool: whether a standard stream is one, and reading a password
// from it without echo.
#pragma once

#include "stream_file.h"

#include <string>

bool IsTerminal(EStandardStream eStream);

// Writes the prompt to the controlling terminal (on Windows the console) and reads one line from it
// with echo switched off; false when there is no terminal or the read fails. The line end is not part
// of the result. A stop request during the read puts the echo back before it takes effect.
bool ReadPasswordFromTerminal(const std::string& strPrompt, std::string& strPassword);
