// SPDX-License-Identifier: MIT
#include "native_handle.h"

#include "win32_error.h"

#include <windows.h>

#include <utility>

int CloseNativeHandle(NativeHandle& h) {
    if (h == g_hNoHandle)
        return 0;
    // The handle is cleared before CloseHandle runs, so it reads as closed even when closing
    // fails.
    return ::CloseHandle(std::exchange(h, g_hNoHandle)) ? 0 : LastWindowsErrno();
}
