// SPDX-License-Identifier: MIT
// The table of mapped regions whose failing reads the system's fault handler turns into zeros (see
// mapped_region.h), kept by the common part of CMappedRegion and read by the handler of each system.
// Filled and read with atomics only, so that the handler can look at it at any moment, on any thread.
// Internal to src/platform.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

struct SGuardedMapping {
    // 0 free, 1 being filled, 2 guarded, 3 being turned into zeros by the handler
    std::atomic<int> nState{0};
    std::atomic<uintptr_t> nBegin{0};
    std::atomic<uintptr_t> nEnd{0};
    // from here to nEnd the region holds zero pages instead of the file (nEnd while it is all the file);
    // on POSIX the zeros always reach the end, and the handler does not need it
    std::atomic<uintptr_t> nZerosFrom{0};
    // what the system needs to map the part before the zeros again: on Windows the file mapping, which
    // the entry owns; on POSIX nothing
    std::atomic<void*> pSection{nullptr};
    std::atomic<bool> bCut{false};
};

// Enters the mapping of nLength bytes at pData, with its pSection; the entry's number, or -1 when every
// entry is taken.
int GuardMapping(const void* pData, size_t nLength, void* pSection);
// The entry of that number.
SGuardedMapping& GuardedMapping(int nGuard);
// The guarded entry whose mapping holds nAddress, or null. Async-signal-safe.
SGuardedMapping* GuardHolding(uintptr_t nAddress);
// The line HandleBusErrors was given for any other bus error, or null. Async-signal-safe.
const char* BusErrorMessage();

// Installs the system's fault handler, once (mapped_region_posix.cpp, mapped_region_win32.cpp).
void InstallBusErrorHandler();
