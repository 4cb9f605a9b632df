// SPDX-License-Identifier: MIT
// Windows error codes as errno values, so that the core compares the same numbers on every system.
// Internal to src/platform, Windows only; the one mapping is in system_error_win32.cpp.
#pragma once

// The errno value for a Windows error code (GetLastError); 0 for 0, EIO for a code without a nearer one.
int ErrnoOfWindowsError(unsigned long nCode);

// The errno value for the calling thread's last Windows error.
int LastWindowsErrno();
