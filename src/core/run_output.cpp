#include "run_output.h"

#include "quelm_project.h"

#include <cryptopp/hex.h>
#include <cryptopp/sha.h>

#include <algorithm>
#include <cstring>
#include <utility>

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
    m_nGathered = 0;
    if (m_pHash)
        m_pHash->sha.Restart();
    return m_bTestOnly || m_file.CreateIn(folder, strName, pKeep, m_bNoClobber);
}

namespace {

constexpr size_t g_nGatherSize = size_t{1} << 20;

} // namespace

bool CRunOutput::Write(const void* pData, size_t nCount) {
    if (nCount == 0)
        return true;
    if (m_pHash)
        m_pHash->sha.Update(static_cast<const CryptoPP::byte*>(pData), nCount);
    m_nWritten += static_cast<int64_t>(nCount);
    if (m_bTestOnly)
        return true;
    if (m_nGathered + nCount > g_nGatherSize && !Flush())
        return false;
    if (nCount >= g_nGatherSize / 2)
        return m_file.Write(pData, nCount);
    // grows with the file, so that many small files cost no large buffer each
    if (m_gather.size() < m_nGathered + nCount)
        m_gather.resize(std::min(g_nGatherSize, std::max(m_gather.size() * 2, m_nGathered + nCount)));
    std::memcpy(m_gather.data() + m_nGathered, pData, nCount);
    m_nGathered += nCount;
    return true;
}

bool CRunOutput::Flush() {
    size_t nCount = std::exchange(m_nGathered, 0);
    return nCount == 0 || m_file.Write(m_gather.data(), nCount);
}

bool CRunOutput::Finish() {
    return m_bTestOnly || (Flush() && m_file.Close());
}

void CRunOutput::Discard() {
    m_nGathered = 0;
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
