// SPDX-License-Identifier: MIT
#include "fake_data_protection.h"

#include <cstring>
#include <stdexcept>

namespace {

CFakeDataProtection* g_pActiveFake = nullptr;

// The fake's blob: a tag, the entropy, the description, the data's length and the data turned with a mask, so that a
// blob neither holds its data in the clear nor opens with other entropy.
constexpr char g_szBlobTag[] = "FAKE-DP1";
constexpr unsigned char g_nDataMask = 0x5A;

void PutU32(std::string& strOut, uint32_t n) {
    strOut.append(reinterpret_cast<const char*>(&n), sizeof n);
}

bool GetU32(const std::string& strIn, std::size_t& nPos, uint32_t& n) {
    if (strIn.size() - nPos < sizeof n)
        return false;
    std::memcpy(&n, strIn.data() + nPos, sizeof n);
    nPos += sizeof n;
    return true;
}

std::string BlobBytes(const SDataBlob* pBlob) {
    if (pBlob == nullptr || pBlob->pbData == nullptr)
        return {};
    return std::string(reinterpret_cast<const char*>(pBlob->pbData), pBlob->cbData);
}

std::string Masked(std::string strData) {
    for (char& c : strData)
        c = static_cast<char>(static_cast<unsigned char>(c) ^ g_nDataMask);
    return strData;
}

} // namespace

CFakeDataProtection::CFakeDataProtection()
    : m_hPreviousModule(g_hCrypt32), m_pfnPreviousProtect(g_pfnCryptProtectData),
      m_pfnPreviousUnprotect(g_pfnCryptUnprotectData) {
    if (g_pActiveFake != nullptr)
        throw std::logic_error("a fake data-protection service is already installed");
    g_pActiveFake = this;
    g_pfnCryptProtectData = &CFakeDataProtection::Protect;
    g_pfnCryptUnprotectData = &CFakeDataProtection::Unprotect;
    m_previousObserver = SetLocalFreeObserver([this](void* pBlock) { OnRelease(pBlock); });
}

CFakeDataProtection::~CFakeDataProtection() {
    SetLocalFreeObserver(std::move(m_previousObserver));
    g_hCrypt32 = m_hPreviousModule;
    g_pfnCryptProtectData = m_pfnPreviousProtect;
    g_pfnCryptUnprotectData = m_pfnPreviousUnprotect;
    g_pActiveFake = nullptr;
}

void* CFakeDataProtection::HandOut(const void* pBytes, std::size_t nBytes) {
    void* pBlock = QuelmLocalAlloc(nBytes);
    if (pBlock == nullptr)
        throw std::bad_alloc();
    if (nBytes > 0)
        std::memcpy(pBlock, pBytes, nBytes);
    m_outstanding.insert(pBlock);
    ++m_nHandedOut;
    return pBlock;
}

void CFakeDataProtection::OnRelease(void* pBlock) {
    if (m_outstanding.erase(pBlock) == 0)
        ++m_nForeignReleases;
}

int QUELM_SERVICE_CALL CFakeDataProtection::Protect(SDataBlob* pDataIn, const char16_t* szDataDescr,
                                                    SDataBlob* pOptionalEntropy, void* pvReserved,
                                                    SCryptProtectPromptStruct* pPromptStruct, uint32_t dwFlags,
                                                    SDataBlob* pDataOut) {
    CFakeDataProtection& self = *g_pActiveFake;
    SFakeServiceCall call{EFakeServiceKind::Protect,
                          pDataIn->pbData,
                          BlobBytes(pDataIn),
                          std::nullopt,
                          false,
                          std::nullopt,
                          pvReserved,
                          pPromptStruct,
                          dwFlags,
                          false};
    if (szDataDescr != nullptr)
        call.strDescription = std::u16string(szDataDescr);
    if (pOptionalEntropy != nullptr)
        call.strEntropy = BlobBytes(pOptionalEntropy);

    std::string strBlob = g_szBlobTag;
    std::string strEntropy = call.strEntropy.value_or(std::string());
    PutU32(strBlob, static_cast<uint32_t>(strEntropy.size()));
    strBlob += strEntropy;
    std::u16string strDescription = call.strDescription.value_or(std::u16string());
    PutU32(strBlob, static_cast<uint32_t>(strDescription.size()));
    strBlob.append(reinterpret_cast<const char*>(strDescription.data()), strDescription.size() * sizeof(char16_t));
    PutU32(strBlob, static_cast<uint32_t>(call.strInput.size()));
    strBlob += Masked(call.strInput);

    call.bServed = self.m_eAnswer == EFakeServiceAnswer::Serve;
    self.m_calls.push_back(call);
    if (self.m_eAnswer == EFakeServiceAnswer::Refuse)
        return 0;
    pDataOut->pbData = static_cast<unsigned char*>(self.HandOut(strBlob.data(), strBlob.size()));
    pDataOut->cbData = static_cast<uint32_t>(strBlob.size());
    return call.bServed ? 1 : 0;
}

int QUELM_SERVICE_CALL CFakeDataProtection::Unprotect(SDataBlob* pDataIn, char16_t** ppszDataDescr,
                                                      SDataBlob* pOptionalEntropy, void* pvReserved,
                                                      SCryptProtectPromptStruct* pPromptStruct, uint32_t dwFlags,
                                                      SDataBlob* pDataOut) {
    CFakeDataProtection& self = *g_pActiveFake;
    SFakeServiceCall call{EFakeServiceKind::Unprotect,
                          pDataIn->pbData,
                          BlobBytes(pDataIn),
                          std::nullopt,
                          ppszDataDescr != nullptr,
                          std::nullopt,
                          pvReserved,
                          pPromptStruct,
                          dwFlags,
                          false};
    if (pOptionalEntropy != nullptr)
        call.strEntropy = BlobBytes(pOptionalEntropy);

    const std::string& strBlob = call.strInput;
    std::size_t nPos = sizeof g_szBlobTag - 1;
    uint32_t nEntropy = 0;
    uint32_t nDescription = 0;
    uint32_t nData = 0;
    bool bOpens = strBlob.compare(0, nPos, g_szBlobTag) == 0 && GetU32(strBlob, nPos, nEntropy) &&
                  strBlob.size() - nPos >= nEntropy &&
                  strBlob.compare(nPos, nEntropy, call.strEntropy.value_or(std::string())) == 0;
    if (bOpens) {
        nPos += nEntropy;
        bOpens = GetU32(strBlob, nPos, nDescription) && (strBlob.size() - nPos) / sizeof(char16_t) >= nDescription;
    }
    std::size_t nDescriptionPos = nPos;
    if (bOpens) {
        nPos += nDescription * sizeof(char16_t);
        // a blob cut short or grown does not open
        bOpens = GetU32(strBlob, nPos, nData) && strBlob.size() - nPos == nData;
    }

    call.bServed = bOpens && self.m_eAnswer == EFakeServiceAnswer::Serve;
    self.m_calls.push_back(call);
    if (self.m_eAnswer == EFakeServiceAnswer::RefuseWithOutput) {
        pDataOut->pbData = static_cast<unsigned char*>(self.HandOut("x", 1));
        pDataOut->cbData = 1;
        return 0;
    }
    if (!call.bServed)
        return 0;

    std::u16string strDescription(nDescription, u'\0');
    std::memcpy(strDescription.data(), strBlob.data() + nDescriptionPos, nDescription * sizeof(char16_t));
    std::string strPlain = Masked(strBlob.substr(nPos));
    // an empty result still comes in a block, which the caller must give back
    pDataOut->pbData = static_cast<unsigned char*>(self.HandOut(strPlain.data(), strPlain.size()));
    pDataOut->cbData = static_cast<uint32_t>(strPlain.size());
    if (ppszDataDescr != nullptr)
        *ppszDataDescr = static_cast<char16_t*>(
            self.HandOut(strDescription.c_str(), (strDescription.size() + 1) * sizeof(char16_t)));
    return 1;
}

CUnboundDataProtection::CUnboundDataProtection()
    : m_hPreviousModule(g_hCrypt32), m_pfnPreviousProtect(g_pfnCryptProtectData),
      m_pfnPreviousUnprotect(g_pfnCryptUnprotectData) {
    g_hCrypt32 = nullptr;
    g_pfnCryptProtectData = nullptr;
    g_pfnCryptUnprotectData = nullptr;
}

CUnboundDataProtection::~CUnboundDataProtection() {
    g_hCrypt32 = m_hPreviousModule;
    g_pfnCryptProtectData = m_pfnPreviousProtect;
    g_pfnCryptUnprotectData = m_pfnPreviousUnprotect;
}
