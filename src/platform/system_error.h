// SPDX-License-Identifier: MIT
// The system's reason for a failure. Every platform type reports errno numbers (ENOSPC, EEXIST, EBUSY,
// EISDIR, ...) on every system, so that the core can compare them wherever it runs: the Windows side
// maps its error codes onto errno values (ERROR_DISK_FULL gives ENOSPC, ERROR_FILE_EXISTS EEXIST,
// ERROR_SHARING_VIOLATION EBUSY, ...).
#pragma once

#include <string>

// The system's text for an errno value.
std::string SystemErrorText(int nError);
