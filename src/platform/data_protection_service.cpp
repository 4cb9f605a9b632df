// SPDX-License-Identifier: MIT
// The parts of the data-protection binding that are the same on every system; the binding itself, the
// allocator and the text conversions are in data_protection_service_posix.cpp and _win32.cpp.
#include "data_protection_service.h"

#include <utility>

void* g_hCrypt32 = nullptr;
PFN_CRYPT_PROTECT_DATA g_pfnCryptProtectData = nullptr;
PFN_CRYPT_UNPROTECT_DATA g_pfnCryptUnprotectData = nullptr;

// Gives a block of QuelmLocalAlloc's back to the system; the system's side defines it.
void FreeLocalBlock(void* pBlock);

namespace {

LocalFreeObserver& TheLocalFreeObserver() {
    static LocalFreeObserver observer;
    return observer;
}

} // namespace

void QuelmLocalFree(void* pBlock) {
    if (pBlock == nullptr)
        return;
    if (const auto& observer = TheLocalFreeObserver())
        observer(pBlock);
    FreeLocalBlock(pBlock);
}

LocalFreeObserver SetLocalFreeObserver(LocalFreeObserver observer) {
    return std::exchange(TheLocalFreeObserver(), std::move(observer));
}
