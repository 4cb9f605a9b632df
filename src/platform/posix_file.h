// SPDX-License-Identifier: MIT
// What the POSIX sides of the file types share. Internal to src/platform, POSIX only.
#pragma once

#include <string>
#include <sys/stat.h>

// Opens strPath for reading without waiting (O_NONBLOCK: the open of a FIFO without a writer, or of a
// device, returns at once) and gives what it is in st; the descriptor, or -1 with errno in nError.
// Defined in raw_file_posix.cpp.
int OpenWithoutWaiting(const std::string& strPath, struct stat& st, int& nError);
