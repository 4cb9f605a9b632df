// SPDX-License-Identifier: MIT
// A path that opens but names no regular file, for the checks that refuse such paths.
#pragma once

#include <string>
#include <vector>

// A FIFO made at strPath on POSIX systems; on Windows, whose folders hold no such files, the null
// device. Empty when it cannot be made.
std::string MakeNonRegularFile(const std::string& strPath);

// The system's devices that read without end (/dev/zero); Windows has none among its files.
std::vector<std::string> EndlessDevices();

// The system's devices on which every write fails for want of room (/dev/full); Windows has none.
std::vector<std::string> FullDevices();
