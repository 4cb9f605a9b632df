// SPDX-License-Identifier: MIT
// One output file of a run: the bytes go to a file started in the target folder (put in place only
// when it is finished, see COutputFile), are counted, and are hashed when the run asks for it. A run
// that only tests writes nothing and keeps only the count and the hash.
#pragma once

#include "output_file.h"

#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CChunkStream;
class CRawFile;
struct CRunOptions;

// The name a damaged file is kept under: NAME.damaged, NAME shortened at a character's boundary where
// that would be longer than a file name may be.
std::string DamagedName(const std::string& strName);

class CRunOutput {
public:
    explicit CRunOutput(const CRunOptions& options);
    ~CRunOutput();
    CRunOutput(const CRunOutput&) = delete;
    CRunOutput& operator=(const CRunOutput&) = delete;

    // Starts strName inside folder (see COutputFile::CreateIn). The carrier the run reads is never
    // replaced, whatever name it is reached by: that fails with EBUSY. Under the no-clobber option an
    // existing file of that name fails with EEXIST (see Skipped).
    bool Create(const CFolder& folder, const std::string& strName, const CRawFile& carrier);
    // True after Create or Finish failed because an existing file is kept under the no-clobber option.
    bool Skipped() const { return m_bNoClobber && m_file.LastError() == EEXIST; }
    bool Write(const void* pData, size_t nCount);
    // The same for bytes that stay where they are until Finish (a mapped source): they are gathered
    // by reference and written with one call, never copied.
    bool WriteLasting(const void* pData, size_t nCount);
    // Writes nCount bytes of source from nOffset on, copied inside the kernel when nothing needs to see
    // them (no hash, not a test); false after a failing read or write (see LastError).
    bool CopyFrom(const CRawFile& source, int64_t nOffset, int64_t nCount);
    // Writes one chunk that stream read from source, choosing how: a chunk lying clear in the
    // stream's mapping (bClear: no provider changed it) is copied inside the kernel when it is large,
    // or gathered by reference when it is small, and the carrier's pages behind it then leave the
    // process; any other chunk is written from memory.
    bool WriteChunk(CChunkStream& stream, const CRawFile& source, bool bClear, const unsigned char* pData,
                    size_t nCount);
    // True when CopyFrom copies inside the kernel.
    bool CopiesInKernel() const { return !m_pHash && !m_bTestOnly; }
    // The first of the bytes given to WriteLasting that are not yet written, or null.
    const unsigned char* FirstLasting() const {
        return m_lasting.empty() ? nullptr : static_cast<const unsigned char*>(m_lasting.front().pData);
    }
    // Writes out the bytes gathered so far, those still read from where they lie included; Finish does
    // it too. False when a write fails.
    bool Flush();
    // Finishes the file. When as many bytes were written as nDeclared states (or none is stated) it
    // takes its name; otherwise it is damaged and takes DamagedName(name) instead, so that a short or
    // long file is never taken for the real one, and an existing file of the real name is left as it
    // was. False when that fails; the file is then removed.
    bool Finish(std::optional<int64_t> nDeclared);
    // True when the last Finish found the file damaged.
    bool Damaged() const { return m_bDamaged; }
    // The name the file takes in its folder: the one given to Create, or its damaged name.
    const std::string& Name() const { return m_strName; }
    // Removes the file when it is not finished.
    void Discard();

    int64_t BytesWritten() const { return m_nWritten; }
    // The SHA-256 of the bytes written, in lower-case hex; empty when the run does not hash.
    std::string Sha256Hex();
    int LastError() const { return m_file.LastError(); }
    COutputFile& File() { return m_file; }

private:
    class CHash;
    bool m_bTestOnly;
    bool m_bNoClobber;
    std::unique_ptr<CHash> m_pHash;
    // Counts and hashes bytes on their way out; false when nothing is to be written.
    bool Take(const void* pData, size_t nCount);

    COutputFile m_file;
    std::string m_strName;
    bool m_bDamaged = false;
    int64_t m_nWritten = 0;
    // small chunks are gathered into one write: copied here, or referenced where they lie
    std::unique_ptr<unsigned char[]> m_gather;
    size_t m_nGathered = 0;
    std::vector<SWritePart> m_lasting;
    size_t m_nLasting = 0;
};
