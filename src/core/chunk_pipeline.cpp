// SPDX-License-Identifier: MIT
#include "chunk_pipeline.h"

#include "chunk_stream.h"
#include "protector.h"
#include "run_error.h"
#include "run_progress.h"
#include "run_stop.h"
#include "worker_priority.h"

#include <chrono>

CChunkPipeline::CChunkPipeline(CChunkStream& stream, CProtector* pProtector, std::string strPassword)
    : m_stream(stream), m_pProtector(pProtector), m_strPassword(std::move(strPassword)) {
    unsigned nWorkers = 0;
    if (m_pProtector != nullptr && m_pProtector->IsThreadSafe()) {
        unsigned nCores = std::thread::hardware_concurrency();
        nWorkers = nCores > 1 ? nCores : 0;
    }
    m_slots.resize(nWorkers + 2);
    for (unsigned i = 0; i < nWorkers; ++i)
        m_workers.emplace_back([this] { Work(); });
}

CChunkPipeline::~CChunkPipeline() {
    {
        std::lock_guard lock(m_mutex);
        m_bStop = true;
    }
    m_jobReady.notify_all();
    for (auto& worker : m_workers)
        worker.join();
}

void CChunkPipeline::Unprotect(SSlot& slot) {
    slot.nPlain = 0;
    slot.bPlain = m_pProtector->DecryptInto(slot.pCipher, slot.nLength, m_strPassword, slot.plain, slot.nPlain) &&
                  slot.nPlain > 0;
}

void CChunkPipeline::Work() {
    LowerWorkerPriority();
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_jobReady.wait(lock, [this] { return m_bStop || !m_jobs.empty(); });
        if (m_jobs.empty())
            return;
        SSlot* pSlot = m_jobs.front();
        m_jobs.pop_front();
        lock.unlock();
        Unprotect(*pSlot);
        lock.lock();
        pSlot->bDone = true;
        m_jobDone.notify_all();
    }
}

void CChunkPipeline::WaitFor(SSlot& slot) {
    std::unique_lock lock(m_mutex);
    // the window keeps being served while a worker decrypts
    while (!m_jobDone.wait_until(lock, NextPumpDue(), [&] { return slot.bDone; })) {
        lock.unlock();
        PumpMessagesWhenDue();
        lock.lock();
    }
}

void CChunkPipeline::WaitForAll() {
    for (auto& slot : m_slots)
        WaitFor(slot);
}

EPipelineResult CChunkPipeline::Copy(uint16_t nChunks, const WriteFunction& write, bool bStopAtRefused) {
    // the file's chunk count, read before its chunks
    CountProgressBytes(sizeof(uint16_t));
    const size_t nSlots = m_slots.size();
    size_t nRead = 0;
    size_t nWritten = 0;
    while (nWritten < nChunks) {
        if (RunStopRequested()) {
            WaitForAll();
            ReportRunError({ERunError::Interrupted, {}, 0, "stopped on request"});
            return EPipelineResult::Stopped;
        }
        // read ahead while there are free slots
        while (nRead < nChunks && nRead - nWritten < nSlots) {
            SSlot& slot = m_slots[nRead % nSlots];
            if (!m_stream.ReadChunkInto(slot.cipher, slot.pCipher, slot.nLength)) {
                WaitForAll();
                return EPipelineResult::ReadFailed;
            }
            ++nRead;
            if (m_pProtector == nullptr) {
                slot.bPlain = true;
            } else if (m_workers.empty()) {
                Unprotect(slot);
            } else {
                std::lock_guard lock(m_mutex);
                slot.bDone = false;
                m_jobs.push_back(&slot);
                m_jobReady.notify_one();
            }
            if (m_workers.empty())
                break;
        }
        SSlot& slot = m_slots[nWritten % nSlots];
        WaitFor(slot);
        ++nWritten;
        bool bWritten = true;
        if (m_pProtector == nullptr)
            bWritten = write(slot.pCipher, static_cast<size_t>(slot.nLength));
        else if (slot.bPlain)
            bWritten = write(slot.plain.data(), static_cast<size_t>(slot.nPlain));
        else if (bStopAtRefused) {
            WaitForAll();
            return EPipelineResult::StoppedAtRefused;
        }
        if (!bWritten) {
            WaitForAll();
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
