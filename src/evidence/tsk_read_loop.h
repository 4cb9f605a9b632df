// SPDX-License-Identifier: MIT
// The Sleuth Kit's reads may return fewer bytes than asked for: a read of the image or of a file goes
// on until all have arrived, the data ends or a read fails.
#pragma once

#include "tsk_error.h"

#include <cstddef>
#include <cstdint>

// Calls read(nDone, nLeft), which returns how many bytes it read at nDone (0 at the end, negative after a
// failure), until nCount bytes arrived; returns how many did, or -1 after a failure (the library's
// failure is cleared).
template <typename Read> int64_t ReadUntilDone(size_t nCount, Read read) {
    size_t nDone = 0;
    while (nDone < nCount) {
        const auto n = read(nDone, nCount - nDone);
        if (n < 0) {
            ClearTskError();
            return -1;
        }
        if (n == 0)
            break;
        nDone += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(nDone);
}
