// SPDX-License-Identifier: MIT
// Unpacks a zip archive's entries on worker threads, each with its own reader and unpacker. The calling
// thread hands the entries out in order, posting each one's progress message first, and keeps the
// window served while it waits. An entry whose output path is still being written by another worker
// waits for it, so that a later entry of the same name replaces the earlier one as it would one after
// the other. Entries are started in the archive's order from the first, so an entry's ticket in the
// pool is its index.
#pragma once

#include "ordered_pool.h"
#include "zip_handles.h"
#include "zip_unpacker.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CMappedArchive;
class CRawFile;
class CZipDirectory;
struct CRunInputs;

class CEntryWorkers {
public:
    // Unpacks the entries of archive, whose directory is directory, with nWorkers workers; each entry's
    // result goes to results at its index.
    CEntryWorkers(const CMappedArchive& archive, const CZipDirectory& directory, const CRunInputs& run,
                  const CRawFile& carrier, int nCodePage, unsigned nWorkers, std::vector<SEntryResult>& results);

    // Hands entry nIndex, whose output path below the target is outputParts (see
    // CZipUnpacker::OutputParts), to a worker.
    void Start(zip_uint64_t nIndex, std::vector<std::string> outputParts);
    void WaitForAll() { m_pool.WaitForAll(); }
    bool Failed() const { return m_pool.Failed(); }

private:
    // A worker's own reader of the archive, opened by its first entry.
    struct SReader {
        bool bOpened = false;
        CZipArchive pZip;
        std::unique_ptr<CZipUnpacker> pUnpacker;
    };

    // On a worker: unpacks entry nIndex into its result; false when it failed.
    bool Unpack(zip_uint64_t nIndex, const std::vector<std::string>& outputParts, SReader& reader);

    const CMappedArchive& m_archive;
    const CZipDirectory& m_directory;
    const CRunInputs& m_run;
    const CRawFile& m_carrier;
    const int m_nCodePage;
    std::vector<SEntryResult>& m_results;
    // the last entry started for each output path
    std::map<std::string, uint64_t> m_lastWithKey;
    std::vector<SReader> m_readers;
    // last: its workers end before what they use goes
    COrderedPool m_pool;
};
