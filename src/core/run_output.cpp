#include "run_output.h"

#include "quelm_project.h"

#include <cryptopp/hex.h>
#include <cryptopp/sha.h>

class CRunOutput::CHash {
public:
    CryptoPP::SHA256 sha;
};

CRunOutput::CRunOutput(const CRunOptions& options)
    : m_bTestOnly(options.bTestOnly), m_bNoClobber(options.bNoClobber),
      m_pHash(options.bHashOutputs ? std::make_unique<CHash>() : nullptr) {}

CRunOutput::~CRunOutput() = default;

bool CRunOutput::Create(const CFolder& folder, const std::string& strName, const CRawFile* pKeep) {
    m_nWritten = 0;
    if (m_pHash)
        m_pHash->sha.Restart();
    return m_bTestOnly || m_file.CreateIn(folder, strName, pKeep, m_bNoClobber);
}

bool CRunOutput::Write(const void* pData, size_t nCount) {
    if (m_pHash)
        m_pHash->sha.Update(static_cast<const CryptoPP::byte*>(pData), nCount);
    if (!m_bTestOnly && !m_file.Write(pData, nCount))
        return false;
    m_nWritten += static_cast<int64_t>(nCount);
    return true;
}

bool CRunOutput::Finish() {
    return m_bTestOnly || m_file.Close();
}

void CRunOutput::Discard() {
    m_file.Discard();
}

std::string CRunOutput::Sha256Hex() {
    if (!m_pHash)
        return {};
    CryptoPP::byte aDigest[CryptoPP::SHA256::DIGESTSIZE];
    m_pHash->sha.Final(aDigest);
    std::string strHex;
    CryptoPP::HexEncoder encoder(new CryptoPP::StringSink(strHex), false);
    encoder.Put(aDigest, sizeof aDigest);
    encoder.MessageEnd();
    return strHex;
}
