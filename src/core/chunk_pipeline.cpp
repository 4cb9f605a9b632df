// SPDX-License-Identifier: MIT
#include "chunk_pipeline.h"

#include "chunk_stream.h"
#include "protector.h"
#include "run_error.h"
#include "run_progress.h"
#include "run_stop.h"
#include "worker_priority.h"

namespace {

// Every usable core decrypts when the provider may be shared between threads; otherwise the calling
// thread.
unsigned WorkerCount(const CProtector* pProtector) {
    if (pProtector == nullptr || !pProtector->IsThreadSafe())
        return 0;
    const unsigned nCores = UsableProcessorCount();
    return nCores > 1 ? nCores : 0;
}

} // namespace

CChunkPipeline::CChunkPipeline(CChunkStream& stream, CProtector* pProtector, std::string strPassword)
    : m_stream(stream), m_pProtector(pProtector), m_strPassword(std::move(strPassword)),
      m_slots(WorkerCount(pProtector) + 2), m_pool(WorkerCount(pProtector), m_slots.size(), PumpWhileWaiting) {}

CChunkPipeline::~CChunkPipeline() = default;

void CChunkPipeline::Unprotect(SSlot& slot) {
    slot.nPlain = 0;
    slot.bPlain = m_pProtector->DecryptInto(slot.pCipher, slot.nLength, m_strPassword, slot.plain, slot.nPlain) &&
                  slot.nPlain > 0;
}

EPipelineResult CChunkPipeline::Copy(uint16_t nChunks, const WriteFunction& write, bool bStopAtRefused) {
    // the file's chunk count, read before its chunks
    CountProgressBytes(sizeof(uint16_t));
    const size_t nSlots = m_slots.size();
    size_t nRead = 0;
    size_t nWritten = 0;
    while (nWritten < nChunks) {
        if (RunStopRequested()) {
            m_pool.WaitForAll();
            ReportRunError({ERunError::Interrupted, {}, 0, "stopped on request"});
            return EPipelineResult::Stopped;
        }
        // read ahead while there are free slots
        while (nRead < nChunks && nRead - nWritten < nSlots) {
            SSlot& slot = m_slots[nRead % nSlots];
            if (!m_stream.ReadChunkInto(slot.cipher, slot.pCipher, slot.nLength)) {
                m_pool.WaitForAll();
                return EPipelineResult::ReadFailed;
            }
            ++nRead;
            if (m_pProtector == nullptr) {
                slot.bPlain = true;
            } else {
                // without workers the chunk is decrypted here and now
                m_pool.Submit([this, &slot](uint64_t, unsigned) {
                    Unprotect(slot);
                    return true;
                });
            }
            if (m_pool.Workers() == 0)
                break;
        }
        SSlot& slot = m_slots[nWritten % nSlots];
        if (m_pProtector != nullptr)
            m_pool.TakeNext();
        ++nWritten;
        bool bWritten = true;
        if (m_pProtector == nullptr)
            bWritten = write(slot.pCipher, static_cast<size_t>(slot.nLength));
        else if (slot.bPlain)
            bWritten = write(slot.plain.data(), static_cast<size_t>(slot.nPlain));
        else if (bStopAtRefused) {
            m_pool.WaitForAll();
            return EPipelineResult::StoppedAtRefused;
        }
        if (!bWritten) {
            m_pool.WaitForAll();
            return EPipelineResult::WriteFailed;
        }
        // the plain bytes are out: the protected ones up to here are no longer needed
        if (m_pProtector != nullptr)
            m_stream.ReleaseBefore(slot.pCipher + slot.nLength);
        // the chunk and its length field
        CountProgressBytes(static_cast<uint64_t>(slot.nLength) + sizeof(int32_t));
        PumpMessagesWhenDue();
    }
    return EPipelineResult::Done;
}
