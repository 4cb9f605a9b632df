// SPDX-License-Identifier: MIT
#include "entry_workers.h"

#include "mapped_archive.h"
#include "zip_directory.h"

// m_readers gets one slot per worker, indexed by the worker number that the pool passes to each
// task, so no reader is shared between threads.
CEntryWorkers::CEntryWorkers(const CMappedArchive& archive, const CZipDirectory& directory, const CRunInputs& run,
                             const CRawFile& carrier, int nCodePage, unsigned nWorkers,
                             std::vector<SEntryResult>& results)
    : m_archive(archive), m_directory(directory), m_run(run), m_carrier(carrier), m_nCodePage(nCodePage),
      m_results(results), m_readers(nWorkers), m_pool(nWorkers, 2 * size_t{nWorkers}, PumpWhileWaiting) {}

void CEntryWorkers::Start(zip_uint64_t nIndex, std::vector<std::string> outputParts) {
    // The key joins the parts with a '/' after each, so {"a","b"} becomes "a/b/". Parts are
    // compared as they stand, with no case folding.
    std::string strKey;
    for (const auto& strPart : outputParts)
        strKey += strPart + '/';
    // Before an entry is submitted, the calling thread waits for the last entry started with the
    // same key, so two writers of one path never overlap.
    if (auto it = m_lastWithKey.find(strKey); it != m_lastWithKey.end())
        m_pool.WaitFor(it->second);
    m_lastWithKey[strKey] = nIndex;
    // The parts are moved into the task, which outlives this call; nWorker selects that worker's
    // own reader.
    m_pool.Submit([this, nIndex, parts = std::move(outputParts)](uint64_t, unsigned nWorker) {
        return Unpack(nIndex, parts, m_readers[nWorker]);
    });
}

bool CEntryWorkers::Unpack(zip_uint64_t nIndex, const std::vector<std::string>& outputParts, SReader& reader) {
    // bOpened is set before the open is tried, so a failed open is not retried: every later entry
    // on this worker gets the ArchiveDamaged result.
    if (!reader.bOpened) {
        reader.bOpened = true;
        reader.pZip = m_archive.Open();
        // files are put in place in the archive's order: an entry waits for every earlier one
        if (reader.pZip)
            reader.pUnpacker =
                std::make_unique<CZipUnpacker>(reader.pZip.get(), m_run, m_carrier, m_nCodePage,
                                               [this](zip_uint64_t nEntry) { return m_pool.WaitForEarlier(nEntry); });
    }
    SEntryResult& result = m_results[nIndex];
    bool bUnpacked = false;
    if (reader.pZip)
        bUnpacked = reader.pUnpacker->Unpack(nIndex, outputParts, result);
    else
        result.error = {ERunError::ArchiveDamaged, {}, 0, "the archive cannot be opened again"};
    // Once the entry is done, its compressed bytes are released from the mapped archive; indices
    // without a directory record release nothing.
    if (nIndex < m_directory.Records().size()) {
        const CZipDirectory::SRecord& record = m_directory.Records()[nIndex];
        m_archive.Release(record.nLocalOffset, record.nCompressedSize);
    }
    return bUnpacked;
}
