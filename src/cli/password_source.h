// SPDX-License-Identifier: MIT
// Where unquelm-cli takes a password from: the first line of a file or of standard input, read in
// bounded pieces so that a huge file without a line end cannot exhaust memory.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

// The longest password line taken, without its line end.
inline constexpr size_t g_nMaxPasswordLine = 64 * 1024;

enum class EPasswordLine { Read, TooLong, Failed };

// Reads the first line of in, without its line end (a carriage return before it dropped); Failed when
// in cannot be read (a closed standard input).
EPasswordLine ReadPasswordLine(std::istream& in, std::string& strLine);
// The same for the file at strPath; nError gets errno when it cannot be opened or read.
EPasswordLine ReadPasswordFile(const std::string& strPath, std::string& strLine, int& nError);

// True when every character of the UTF-8 text exists in the code page (else the providers get '?').
bool FitsCodePage(const std::string& strUtf8, int nCodePage);
