// SPDX-License-Identifier: MIT
// The operating system's data-protection service (protect and unprotect a blob for the current user or
// the machine), reached through two function pointers that are bound at run time, so that the programs
// start also where the service does not exist. On Windows they come from crypt32.dll; elsewhere nothing
// is bound and every caller sees a refusal. Tests install a service of their own through the same
// globals. The types mirror the service's own, field for field and argument for argument.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#if defined(_WIN32) && !defined(_WIN64)
#define QUELM_SERVICE_CALL __stdcall
#else
#define QUELM_SERVICE_CALL
#endif

// A counted run of bytes (DATA_BLOB).
struct SDataBlob {
    uint32_t cbData;
    unsigned char* pbData;
};

// The service's prompt record (CRYPTPROTECT_PROMPTSTRUCT).
struct SCryptProtectPromptStruct {
    uint32_t cbSize;
    uint32_t dwPromptFlags;
    void* hwndApp;
    const char16_t* szPrompt;
};

constexpr uint32_t CRYPTPROTECT_UI_FORBIDDEN = 0x1;
constexpr uint32_t CRYPTPROTECT_LOCAL_MACHINE = 0x4;
constexpr uint32_t CRYPTPROTECT_AUDIT = 0x10;
constexpr uint32_t CRYPTPROTECT_PROMPT_ON_UNPROTECT = 0x1;
constexpr uint32_t CRYPTPROTECT_PROMPT_ON_PROTECT = 0x2;

// CryptProtectData: input, description (UTF-16, may be null), entropy (may be null), reserved, prompt
// record (may be null), flags, output. The output's bytes are released with QuelmLocalFree.
using PFN_CRYPT_PROTECT_DATA = int(QUELM_SERVICE_CALL*)(SDataBlob* pDataIn, const char16_t* szDataDescr,
                                                        SDataBlob* pOptionalEntropy, void* pvReserved,
                                                        SCryptProtectPromptStruct* pPromptStruct, uint32_t dwFlags,
                                                        SDataBlob* pDataOut);

// CryptUnprotectData: input, address for the description (may be null; the service allocates it and it
// is released with QuelmLocalFree), entropy, reserved, prompt record, flags, output.
using PFN_CRYPT_UNPROTECT_DATA = int(QUELM_SERVICE_CALL*)(SDataBlob* pDataIn, char16_t** ppszDataDescr,
                                                          SDataBlob* pOptionalEntropy, void* pvReserved,
                                                          SCryptProtectPromptStruct* pPromptStruct, uint32_t dwFlags,
                                                          SDataBlob* pDataOut);

// Written once at start-up by BindDataProtectionService, read afterwards.
extern void* g_hCrypt32;
extern PFN_CRYPT_PROTECT_DATA g_pfnCryptProtectData;
extern PFN_CRYPT_UNPROTECT_DATA g_pfnCryptUnprotectData;

// Binds the two service functions (each may stay null); elsewhere than on Windows all three stay null.
void BindDataProtectionService();
// Releases what BindDataProtectionService loaded and sets the three globals to null.
void UnbindDataProtectionService();

// The service's allocator (LocalAlloc with zero-filled memory, LocalFree): blocks the service hands out
// and blocks given back to its callers are released with QuelmLocalFree. Null is allowed there.
void* QuelmLocalAlloc(std::size_t nBytes);
void QuelmLocalFree(void* pBlock);

// Lets tests see every block handed to QuelmLocalFree, just before it is released. Returns the
// observer it replaces; an empty one observes nothing.
using LocalFreeObserver = std::function<void(void* pBlock)>;
LocalFreeObserver SetLocalFreeObserver(LocalFreeObserver observer);

// Texts cross to the service in UTF-16; these convert from and to the ANSI code page, as
// MultiByteToWideChar and WideCharToMultiByte do with CP_ACP.
std::u16string AnsiToWide(const std::string& strAnsi);
std::string WideToAnsi(const char16_t* szWide);
