// SPDX-License-Identifier: MIT
#include "carrier_copy.h"

#include "carrier_source.h"

#include <cryptopp/hex.h>
#include <cryptopp/sha.h>

#include <algorithm>
#include <memory>

namespace {

// Reads all of source in large pieces, hashing them, and writes them to pOutput when given.
CRunError ReadAll(CCarrierSource& source, const std::string& strName, COutputFile* pOutput,
                  const std::string& strOutputFolder, std::string& strSha256, int64_t& nLength) {
    nLength = source.Length();
    // A length that cannot be had stops before any byte is read.
    if (nLength < 0)
        return {ERunError::ReadFailed, strName, 0, "its length cannot be had"};
    constexpr size_t nBlock = 1 << 20;
    std::unique_ptr<unsigned char[]> pBuffer(new unsigned char[nBlock]);
    CryptoPP::SHA256 sha;
    for (int64_t nDone = 0; nDone < nLength;) {
        // Each piece is at most 1 MiB and the last takes only what is left: 2.5 MiB is read as 1,
        // 1 and 0.5 MiB.
        const size_t nWanted = static_cast<size_t>(std::min<int64_t>(nBlock, nLength - nDone));
        if (!source.ReadExactAt(nDone, pBuffer.get(), nWanted))
            return {ERunError::ReadFailed, strName, 0,
                    "its bytes from " + std::to_string(nDone) + " on cannot be read from the evidence"};
        // The hash is updated before the write, so the digest covers every byte read whether or
        // not an output is given.
        sha.Update(pBuffer.get(), nWanted);
        if (pOutput != nullptr && !pOutput->Write(pBuffer.get(), nWanted))
            return {ERunError::CannotWrite, strOutputFolder, pOutput->LastError(), "a temporary copy of the carrier"};
        nDone += static_cast<int64_t>(nWanted);
    }
    CryptoPP::byte aDigest[CryptoPP::SHA256::DIGESTSIZE];
    sha.Final(aDigest);
    strSha256.clear();
    // The false argument asks for lower-case hex; the encoder owns the sink, and MessageEnd
    // flushes the digest into strSha256.
    CryptoPP::HexEncoder encoder(new CryptoPP::StringSink(strSha256), false);
    encoder.Put(aDigest, sizeof aDigest);
    encoder.MessageEnd();
    return {};
}

} // namespace

CRunError HashCarrier(CCarrierSource& source, const std::string& strName, std::string& strSha256) {
    int64_t nLength = 0;
    // With no output this only hashes; the length is read but not returned.
    return ReadAll(source, strName, nullptr, {}, strSha256, nLength);
}

CRunError CCarrierCopy::Make(CCarrierSource& source, const std::string& strTempFolder, const std::string& strName) {
    std::string strTempPath = strTempFolder + "/unquelm-carrier";
    if (!m_file.CreateNameless(strTempFolder, strTempPath))
        return {ERunError::CannotCreate, strTempFolder, m_file.LastError(), "a temporary copy of the carrier"};
    // A set error converts to true and ends the copy, leaving the path unset.
    if (CRunError error = ReadAll(source, strName, &m_file, strTempFolder, m_strSha256, m_nLength))
        return error;
    // The path is taken only after every byte has been written and hashed.
    m_strPath = m_file.ReopenPath();
    return {};
}
