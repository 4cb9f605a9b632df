// SPDX-License-Identifier: MIT
// Finding the payload at the end of a carrier image and decoding its header.
#include "carrier_source.h"
#include "code_page.h"
#include "payload_layout.h"
#include "quelm_project.h"
#include "raw_file.h"
#include "raw_file_source.h"
#include "run_error.h"

#include <cstring>
#include <memory>
#include <new>

int32_t ReadBE32(const unsigned char* pBytes) {
    uint32_t n = (uint32_t{pBytes[0]} << 24) | (uint32_t{pBytes[1]} << 16) | (uint32_t{pBytes[2]} << 8) | pBytes[3];
    return static_cast<int32_t>(n);
}

uint16_t ReadBE16(const unsigned char* pBytes) {
    return static_cast<uint16_t>((pBytes[0] << 8) | pBytes[1]);
}

int64_t ReadPayloadSize(CCarrierSource& source, int64_t nFileLength, int32_t* pStored) {
    if (nFileLength <= g_nMaxLengthWithoutPayload)
        return -1;
    unsigned char aTrailer[g_nSignatureSize + 4];
    if (!source.ReadExactAt(nFileLength - g_nTrailerSize, aTrailer, sizeof aTrailer))
        return -1;
    // the signature is read as a text of at most six characters: it ends at a zero byte
    std::string strSignature(reinterpret_cast<const char*>(aTrailer), g_nSignatureSize);
    strSignature.resize(std::strlen(strSignature.c_str()));
    if (!EqualsNoCase(strSignature, g_szPayloadSignature))
        return -1;
    int32_t nPayloadSize = ReadBE32(aTrailer + g_nSignatureSize);
    if (pStored != nullptr)
        *pStored = nPayloadSize;
    if (nPayloadSize < 0 || nPayloadSize >= nFileLength)
        return -1;
    return nPayloadSize;
}

int CQuelmProject::LoadPayload(const std::string& strPath) {
    CRawFile file;
    if (!file.OpenForReading(strPath))
        return 0;
    CRawFileSource source(file);
    return LoadPayload(source, strPath);
}

int CQuelmProject::LoadPayload(CCarrierSource& source, const std::string& strName) {
    int64_t nFileLength = source.Length();
    if (nFileLength < 0)
        return 0;
    m_nImageLength = nFileLength;

    // the payload size is kept as read, before it is judged
    int64_t nPayloadSize = ReadPayloadSize(source, nFileLength, &m_nPayloadSize);
    if (nPayloadSize < 0)
        return 0;

    int64_t nPayloadStart = nFileLength - nPayloadSize;
    unsigned char aLength[4];
    if (!source.ReadExactAt(nPayloadStart, aLength, sizeof aLength))
        return 0;
    uint32_t nHeaderLength = static_cast<uint32_t>(ReadBE32(aLength));
    m_nHeaderLength = static_cast<int32_t>(nHeaderLength);
    // A header shorter than its fixed fields, or one that would reach into the trailer, means no
    // payload; this also keeps the buffer below from being sized by an unchecked field.
    if (nHeaderLength < g_nMinHeaderLength || int64_t{nHeaderLength} > nPayloadSize - g_nTrailerSize)
        return 0;

    std::unique_ptr<unsigned char[]> pHeader(new (std::nothrow) unsigned char[size_t{nHeaderLength} + 1]);
    if (!pHeader || !source.ReadExactAt(nPayloadStart, pHeader.get(), nHeaderLength))
        return 0;
    pHeader[nHeaderLength] = 0;
    m_nImageLength = nPayloadStart;
    std::string strDetail;
    if (!ParseHeader(pHeader.get(), nHeaderLength, &strDetail)) {
        ReportRunError({ERunError::HeaderDamaged, strName, 0, strDetail});
        return 0;
    }
    return 1;
}

namespace {

// Reads the header's fields in order; any field that would lie beyond the header's length is a
// reading error.
class CHeaderCursor {
public:
    CHeaderCursor(const unsigned char* pHeader, uint32_t nLength) : m_pHeader(pHeader), m_nLength(nLength) {}

    bool Has(uint64_t nOffset, uint64_t nCount) const { return nOffset + nCount <= m_nLength; }
    // The text at nOffset up to its first zero byte, cut to at most nMax characters. The zero byte
    // after the header ends every text.
    std::string TextAt(uint64_t nOffset, size_t nMax) const {
        const char* p = reinterpret_cast<const char*>(m_pHeader + nOffset);
        return std::string(p, strnlen(p, nMax));
    }

private:
    const unsigned char* m_pHeader;
    uint32_t m_nLength;
};

// A reading error: pDetail, when given, names the field that lies beyond the header.
int ReadingError(std::string* pDetail, std::string strDetail) {
    if (pDetail != nullptr)
        *pDetail = std::move(strDetail);
    return 0;
}

} // namespace

int CQuelmProject::ParseHeader(const unsigned char* pHeader, uint32_t nLength, std::string* pDetail) {
    m_arrPayloadFiles.clear();
    CHeaderCursor cursor(pHeader, nLength);
    if (!cursor.Has(0, g_nMinHeaderLength - 2))
        return ReadingError(pDetail, "its fixed fields run past the header's end");
    m_nPayloadMode = static_cast<int8_t>(pHeader[4]);
    m_bPayloadCompressed = static_cast<int8_t>(pHeader[5]);
    uint16_t nVerifierField = ReadBE16(pHeader + 6);
    if (!cursor.Has(8, uint64_t{nVerifierField} + 2))
        return ReadingError(pDetail, "the password verifier runs past the header's end");
    m_strPayloadVerifier = cursor.TextAt(8, nVerifierField);

    uint64_t nOffset = 8 + uint64_t{nVerifierField};
    uint16_t nFileCount = ReadBE16(pHeader + nOffset);
    nOffset += 2;
    for (uint16_t i = 0; i < nFileCount; ++i) {
        if (!cursor.Has(nOffset, 1) || !cursor.Has(nOffset + 1, uint64_t{pHeader[nOffset]} + 4))
            return ReadingError(pDetail, "file entry " + std::to_string(i + 1) + " of " + std::to_string(nFileCount) +
                                             " runs past the header's end");
        unsigned nNameField = pHeader[nOffset];
        std::string strName = cursor.TextAt(nOffset + 1, nNameField);
        int32_t nSize = ReadBE32(pHeader + nOffset + 1 + nNameField);
        m_arrPayloadFiles.push_back(std::make_unique<CFileEntry>(std::move(strName), nSize));
        nOffset += nNameField + 5;
    }
    return 1;
}
