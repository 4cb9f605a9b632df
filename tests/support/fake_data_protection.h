// SPDX-License-Identifier: MIT
// An in-process stand-in for the data-protection service, installed through the same globals the
// start-up binding fills. It records every argument of every call, keeps its blobs in a format of its
// own (the entropy must match to open one), hands out blocks from the service's allocator and watches
// which of them come back through QuelmLocalFree. The previous binding is restored when it goes away.
#pragma once

#include "data_protection_service.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

enum class EFakeServiceKind { Protect, Unprotect };

struct SFakeServiceCall {
    EFakeServiceKind eKind;
    const unsigned char* pInput;                  // the input blob's pointer
    std::string strInput;                         // a copy of the input bytes, taken at the call
    std::optional<std::u16string> strDescription; // protect: the description passed, if any
    bool bDescriptionWanted = false;              // unprotect: an address for the description was given
    std::optional<std::string> strEntropy;        // the entropy blob's bytes, if one was passed
    void* pvReserved;
    SCryptProtectPromptStruct* pPrompt;
    uint32_t nFlags;
    bool bServed = false; // the call returned success
};

enum class EFakeServiceAnswer {
    Serve,            // protect and unprotect as a working service would
    Refuse,           // fail every call, leaving the output empty
    RefuseWithOutput, // fail every call, yet fill the output (a caller must still release it)
};

class CFakeDataProtection {
public:
    CFakeDataProtection();
    ~CFakeDataProtection();
    CFakeDataProtection(const CFakeDataProtection&) = delete;
    CFakeDataProtection& operator=(const CFakeDataProtection&) = delete;

    void SetAnswer(EFakeServiceAnswer eAnswer) { m_eAnswer = eAnswer; }

    const std::vector<SFakeServiceCall>& Calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }

    // Blocks this service handed out (outputs and descriptions) not yet given back with QuelmLocalFree.
    std::size_t OutstandingBlocks() const { return m_outstanding.size(); }
    // Blocks handed out so far, and blocks released with QuelmLocalFree that this service never made
    // (the ANSI descriptions its callers made for themselves).
    std::size_t HandedOutBlocks() const { return m_nHandedOut; }
    std::size_t ForeignReleases() const { return m_nForeignReleases; }

private:
    static int QUELM_SERVICE_CALL Protect(SDataBlob* pDataIn, const char16_t* szDataDescr, SDataBlob* pOptionalEntropy,
                                          void* pvReserved, SCryptProtectPromptStruct* pPromptStruct, uint32_t dwFlags,
                                          SDataBlob* pDataOut);
    static int QUELM_SERVICE_CALL Unprotect(SDataBlob* pDataIn, char16_t** ppszDataDescr, SDataBlob* pOptionalEntropy,
                                            void* pvReserved, SCryptProtectPromptStruct* pPromptStruct,
                                            uint32_t dwFlags, SDataBlob* pDataOut);
    void* HandOut(const void* pBytes, std::size_t nBytes);
    void OnRelease(void* pBlock);

    EFakeServiceAnswer m_eAnswer = EFakeServiceAnswer::Serve;
    std::vector<SFakeServiceCall> m_calls;
    std::set<void*> m_outstanding;
    std::size_t m_nHandedOut = 0;
    std::size_t m_nForeignReleases = 0;

    void* m_hPreviousModule;
    PFN_CRYPT_PROTECT_DATA m_pfnPreviousProtect;
    PFN_CRYPT_UNPROTECT_DATA m_pfnPreviousUnprotect;
    LocalFreeObserver m_previousObserver;
};

// Removes the service binding while it lives (as on a machine without the service) and restores it.
class CUnboundDataProtection {
public:
    CUnboundDataProtection();
    ~CUnboundDataProtection();
    CUnboundDataProtection(const CUnboundDataProtection&) = delete;
    CUnboundDataProtection& operator=(const CUnboundDataProtection&) = delete;

private:
    void* m_hPreviousModule;
    PFN_CRYPT_PROTECT_DATA m_pfnPreviousProtect;
    PFN_CRYPT_UNPROTECT_DATA m_pfnPreviousUnprotect;
};
