// SPDX-License-Identifier: MIT
// Compressed extraction: the single file stream holds a zip archive. It is copied, unprotected chunk
// by chunk, into a private temporary archive (CTemporaryArchive), whose directory is checked
// (CZipDirectory), and unpacked from there into the target folder (CZipUnpacker), on every usable core
// when there are several (CEntryWorkers over a CMappedArchive).
#pragma once

#include <cstdint>
#include <vector>

class CProtector;
class CRawFile;
struct CRunFile;
struct CRunInputs;
class CTemporaryArchive;
class CWindowPort;

class CCompressedExtractor {
public:
    // files receives what becomes of each entry that names a file, in the archive's order.
    CCompressedExtractor(const CRunInputs& run, std::vector<CRunFile>& files) : m_run(run), m_files(files) {}

    // Unpacks the archive into the target folder, unprotecting each chunk with pProtector when there is
    // one and posting progress to pWindow. 1 when every entry was read (some may be damaged: see
    // CDamageCheck), else 0 after a report.
    int Run(CProtector* pProtector, CWindowPort* pWindow);

private:
    // Copies the archive, the stream from nStart to nEnd, out of the carrier source into temp; false
    // after a report.
    bool CopyArchive(CRawFile& source, int64_t nStart, int64_t nEnd, CTemporaryArchive& temp, CProtector* pProtector);
    // Unpacks the entries of temp, never replacing the carrier source; 1, or 0 after a report.
    int Unpack(CTemporaryArchive& temp, const CRawFile& source, CWindowPort* pWindow);

    const CRunInputs& m_run;
    std::vector<CRunFile>& m_files;
};
