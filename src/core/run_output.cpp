// SPDX-License-Identifier: MIT
#include "run_output.h"

#include "chunk_stream.h"
#include "quelm_project.h"

#include <cryptopp/hex.h>
#include <cryptopp/sha.h>

#include <algorithm>
#include <cstring>
#include <utility>

// The SHA-256 state is allocated only when the options ask for hashed outputs; a null m_pHash
// means no hashing, and lets CopiesInKernel copy inside the kernel.
class CRunOutput::CHash {
public:
    CryptoPP::SHA256 sha;
};

CRunOutput::CRunOutput(const CRunOptions& options)
    : m_bTestOnly(options.bTestOnly), m_bNoClobber(options.bNoClobber),
      m_pHash(options.bHashOutputs ? std::make_unique<CHash>() : nullptr) {}

CRunOutput::~CRunOutput() = default;

// Example: for a name limit of N bytes, a longer name is cut to N − 8 bytes, then moved back past
// any continuation bytes, so the result never ends in half a character and never passes N bytes.
std::string DamagedName(const std::string& strName) {
    constexpr char szSuffix[] = ".damaged";
    constexpr size_t nMaxBase = g_nMaxNameBytes - (sizeof szSuffix - 1);
    size_t nBase = std::min(strName.size(), nMaxBase);
    // a UTF-8 continuation byte is never the first one left out
    while (nBase > 0 && nBase < strName.size() && (static_cast<unsigned char>(strName[nBase]) & 0xC0) == 0x80)
        --nBase;
    return strName.substr(0, nBase) + szSuffix;
}

// Resets the counts, the gathered parts and the hash, so one CRunOutput serves file after file; a
// test-only run creates nothing and always succeeds here.
bool CRunOutput::Create(const CFolder& folder, const std::string& strName, const CRawFile& carrier) {
    m_strName = strName;
    m_bDamaged = false;
    m_nWritten = 0;
    m_nGathered = 0;
    m_nLasting = 0;
    m_lasting.clear();
    if (m_pHash)
        m_pHash->sha.Restart();
    return m_bTestOnly || m_file.CreateIn(folder, strName, &carrier, m_bNoClobber);
}

namespace {

// Copied or referenced chunks are written out once they would pass this 1 MiB.
constexpr size_t g_nGatherSize = size_t{1} << 20;
// below this a chunk is cheaper to write from memory than to copy inside the kernel
constexpr size_t g_nKernelCopyMin = size_t{64} << 10;

} // namespace

// Zero bytes are neither counted nor written; in a test run the bytes are hashed and counted, but
// the false result tells the caller to write nothing.
bool CRunOutput::Take(const void* pData, size_t nCount) {
    if (nCount == 0)
        return false;
    if (m_pHash)
        m_pHash->sha.Update(static_cast<const CryptoPP::byte*>(pData), nCount);
    m_nWritten += static_cast<int64_t>(nCount);
    return !m_bTestOnly;
}

bool CRunOutput::Write(const void* pData, size_t nCount) {
    if (!Take(pData, nCount))
        return true;
    // Pending references are flushed first, so bytes reach the file in the order they came; a
    // flush also happens when the buffer lacks room.
    if ((m_nLasting > 0 || m_nGathered + nCount > g_nGatherSize) && !Flush())
        return false;
    // Chunks of half the buffer or more go straight to the file, after that flush, instead of
    // being copied.
    if (nCount >= g_nGatherSize / 2)
        return m_file.Write(pData, nCount);
    // not filled in advance: a small file touches only the pages it uses
    if (!m_gather)
        m_gather = std::make_unique_for_overwrite<unsigned char[]>(g_nGatherSize);
    std::memcpy(m_gather.get() + m_nGathered, pData, nCount);
    m_nGathered += nCount;
    return true;
}

bool CRunOutput::WriteLasting(const void* pData, size_t nCount) {
    if (!Take(pData, nCount))
        return true;
    // Copied bytes still in the buffer, 1 MiB of references, or the part limit force a flush
    // before this reference is added.
    if ((m_nGathered > 0 || m_nLasting + nCount > g_nGatherSize || m_lasting.size() >= g_nMaxWriteParts) && !Flush())
        return false;
    m_lasting.push_back({pData, nCount});
    m_nLasting += nCount;
    return true;
}

// When the bytes must be hashed or only tested, nothing is copied, and the result is true only for
// an empty range; otherwise pending bytes are flushed first to keep the order.
bool CRunOutput::CopyFrom(const CRawFile& source, int64_t nOffset, int64_t nCount) {
    if (!CopiesInKernel() || nCount <= 0)
        return nCount <= 0;
    if (!Flush() || !m_file.CopyFrom(source, nOffset, nCount))
        return false;
    m_nWritten += nCount;
    return true;
}

bool CRunOutput::WriteChunk(CChunkStream& stream, const CRawFile& source, bool bClear, const unsigned char* pData,
                            size_t nCount) {
    // A chunk a provider changed, or one outside the mapping, is copied out through Write.
    if (!bClear || !stream.IsMapped())
        return Write(pData, nCount);
    if (nCount >= g_nKernelCopyMin && CopiesInKernel()) {
        if (!CopyFrom(source, stream.OffsetOf(pData), static_cast<int64_t>(nCount)))
            return false;
    } else if (!WriteLasting(pData, nCount)) {
        return false;
    }
    // bytes gathered by reference are still read when they are written out
    const unsigned char* pHeld = FirstLasting();
    // Pages from the oldest pending reference on stay mapped; with none pending, the whole chunk
    // may be released.
    stream.ReleaseBefore(pHeld != nullptr ? pHeld : pData + nCount);
    return true;
}

// At most one of the two kinds is pending at a time, since Write and WriteLasting flush the other
// kind first; the reference list is cleared even when the write fails.
bool CRunOutput::Flush() {
    if (m_nLasting > 0) {
        m_nLasting = 0;
        bool bWritten = m_file.WriteParts(m_lasting.data(), m_lasting.size());
        m_lasting.clear();
        if (!bWritten)
            return false;
    }
    size_t nCount = std::exchange(m_nGathered, 0);
    return nCount == 0 || m_file.Write(m_gather.get(), nCount);
}

bool CRunOutput::Finish(std::optional<int64_t> nDeclared) {
    // Example: 100 bytes declared and 98 written makes the file damaged, and the name becomes
    // NAME.damaged even in a test run, so Name() reports it.
    m_bDamaged = nDeclared && m_nWritten != *nDeclared;
    if (m_bDamaged)
        m_strName = DamagedName(m_strName);
    if (m_bTestOnly)
        return true;
    // The name is changed before the last bytes are flushed and the file closed; when it cannot be
    // set, the partial file is removed.
    if (m_bDamaged && !m_file.SetFinalName(m_strName)) {
        m_file.Discard();
        return false;
    }
    return Flush() && m_file.Close();
}

// Drops pending bytes without writing them; the references are forgotten, not read.
void CRunOutput::Discard() {
    m_nGathered = 0;
    m_nLasting = 0;
    m_lasting.clear();
    m_file.Discard();
}

// Final also restarts the hash, so a second call with no new bytes gives the digest of no bytes;
// the false flag makes the hex lower-case.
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
