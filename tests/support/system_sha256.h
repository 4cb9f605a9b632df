// SPDX-License-Identifier: MIT
// The SHA-256 of a file by the system's own means (sha256sum, or Windows' cryptography API), as lower-case
// hex: a check of the program's hashes that does not share their code.
#pragma once

#include <string>

// Empty when the system cannot say.
std::string SystemSha256OfFile(const std::string& strPath);
