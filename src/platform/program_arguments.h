// SPDX-License-Identifier: MIT
// The arguments the program was started with, in UTF-8, the encoding of paths on every system.
#pragma once

#include <string>
#include <vector>

// The arguments after the program's name. POSIX hands them over as they are; on Windows they are read
// from the wide command line, since argv holds them in the ANSI code page, where a character the code
// page lacks is lost.
std::vector<std::string> ProgramArguments(int argc, char** argv);
