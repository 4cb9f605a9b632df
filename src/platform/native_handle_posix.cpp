// SPDX-License-Identifier: MIT
#include "native_handle.h"

#include <cerrno>
#include <unistd.h>
#include <utility>

int CloseNativeHandle(NativeHandle& h) {
    if (h == g_hNoHandle)
        return 0;
    // after EINTR the descriptor is gone all the same on Linux
    if (::close(std::exchange(h, g_hNoHandle)) != 0 && errno != EINTR)
        return errno;
    return 0;
}
