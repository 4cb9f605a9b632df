// SPDX-License-Identifier: MIT
// The operating system's handle of an open file or folder, as the platform's file classes keep it in
// their private members. Nothing outside src/platform sees one.
#pragma once

#ifdef _WIN32
// a HANDLE; an open that fails leaves g_hNoHandle (null), never INVALID_HANDLE_VALUE
using NativeHandle = void*;
inline constexpr NativeHandle g_hNoHandle = nullptr;
#else
// a file descriptor
using NativeHandle = int;
inline constexpr NativeHandle g_hNoHandle = -1;
#endif

// Closes h unless it is g_hNoHandle, and sets it to g_hNoHandle; 0, or the errno value of the failure the
// system reports on closing (a delayed write error).
int CloseNativeHandle(NativeHandle& h);
