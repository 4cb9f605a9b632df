// SPDX-License-Identifier: MIT
#include "evidence_scan.h"

#include "byte_range.h"
#include "carved_hit_check.h"
#include "evidence_file_system.h"
#include "evidence_image.h"
#include "evidence_item.h"
#include "evidence_layout.h"
#include "file_walk.h"
#include "image_range_source.h"
#include "payload_layout.h"
#include "quelm_project.h"
#include "signature_search.h"
#include "tsk_error.h"
#include "tsk_file_source.h"

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

const char* LocationWord(EHitLocation eLocation) {
    switch (eLocation) {
    case EHitLocation::File:
        break;
    case EHitLocation::Unallocated:
        return "unallocated";
    case EHitLocation::Slack:
        return "slack";
    }
    return "file";
}

namespace {

// The first byte of the volume that holds nOffset; 0 when none does.
int64_t VolumeOffsetOf(const std::vector<SByteRange>& volumes, int64_t nOffset) {
    for (const SByteRange& volume : volumes)
        if (volume.Holds(nOffset))
            return volume.nStart;
    return 0;
}

SFileTimes TimesOf(const TSK_FS_META* pMeta) {
    SFileTimes times;
    const time_t aTimes[4] = {pMeta->mtime, pMeta->atime, pMeta->ctime, pMeta->crtime};
    for (size_t i = 0; i < 4; ++i) {
        // a file system that keeps no such time leaves it 0
        times.known[i] = aTimes[i] != 0;
        times.times[i] = static_cast<int64_t>(aTimes[i]);
    }
    return times;
}

} // namespace

bool CEvidenceScan::Run(const HitSink& hit, const ErrorSink& error) {
    CEvidenceLayout layout;
    layout.Find(m_image, error, m_options.eCarving == ECarving::Whole);
    if (m_options.fileSystemsFound)
        m_options.fileSystemsFound(layout.fileSystems);
    std::set<int64_t> filePayloads;
    SScanProgress progress;
    auto tell = [&] {
        if (m_options.progress)
            m_options.progress(progress);
    };

    for (const auto& pFileSystem : layout.fileSystems) {
        const std::string strKind = pFileSystem->KindWord();
        CFileWalk walk(*pFileSystem, m_image.Path());
        auto visit = [&](const SWalkedFile& file) {
            constexpr int64_t nFilesBetweenTellings = 256;
            if (++progress.nFiles % nFilesBetweenTellings == 0)
                tell();
            CTskFileSource source(file.pFile);
            const int64_t nLength = source.Length();
            if (nLength <= g_nMaxLengthWithoutPayload)
                return true;
            // the header-only probe of any carrier: a header that cannot be decoded still makes a finding
            CQuelmProject project;
            bool bDamaged = false;
            int nLoaded;
            {
                CRunErrorSinkGuard damaged([&bDamaged](const CRunError&) { bDamaged = true; });
                nLoaded = project.LoadPayload(source, file.strPath);
            }
            if (nLoaded == 0 && !bDamaged)
                return true;
            SEvidenceHit found;
            found.strId = CEvidenceItem::FileId(pFileSystem->Offset(), file.pFile->meta->addr);
            found.nPartitionOffset = pFileSystem->Offset();
            found.strFileSystem = strKind;
            found.strFsPath = file.strPath;
            found.bDeleted = file.bDeleted;
            found.nPayloadOffset = pFileSystem->RawOffsetOf(file.pFile, nLength - project.m_nPayloadSize);
            found.times = TimesOf(file.pFile->meta);
            found.pSource = &source;
            if (found.nPayloadOffset >= 0)
                filePayloads.insert(found.nPayloadOffset);
            return hit(found);
        };
        if (!walk.Run(visit, error))
            return false;
    }

    if (m_options.eCarving == ECarving::None)
        return true;
    std::vector<SByteRange> unallocated;
    for (const auto& pFileSystem : layout.fileSystems) {
        std::vector<SByteRange> ranges;
        if (CRunError failure = pFileSystem->UnallocatedRanges(ranges)) {
            // what cannot be told apart is carved whole
            failure.strDetail += "; all its bytes are carved";
            error(failure);
            ranges = {pFileSystem->Extent()};
        }
        unallocated.insert(unallocated.end(), ranges.begin(), ranges.end());
    }
    NormaliseRanges(unallocated);
    std::vector<SByteRange> carved;
    if (m_options.eCarving == ECarving::Whole) {
        carved.push_back({0, m_image.Size()});
    } else {
        carved = unallocated;
        carved.insert(carved.end(), layout.unclaimed.begin(), layout.unclaimed.end());
        NormaliseRanges(carved);
    }
    std::vector<SByteRange> claimed;
    for (const auto& pFileSystem : layout.fileSystems)
        claimed.push_back(pFileSystem->Extent());
    NormaliseRanges(claimed);

    CSignatureSearch search(m_image, m_options.nThreads);
    progress.nToCarve = 0;
    for (const SByteRange& range : carved)
        progress.nToCarve += range.Length();
    search.SetProgress([&](int64_t nSearched) {
        progress.nCarved = nSearched;
        tell();
    });
    std::set<int64_t> carvedPayloads;
    for (int64_t nSignature : search.Search(carved, error)) {
        SCarvedCarrier carrier;
        if (!CheckCarvedHit(m_image, nSignature, carrier))
            continue;
        // a payload that a file holds was told with that file
        if (filePayloads.count(carrier.nPayloadStart) != 0 || !carvedPayloads.insert(carrier.nPayloadStart).second)
            continue;
        SEvidenceHit found;
        found.strId = CEvidenceItem::CarvedId(carrier.nStart, carrier.nEnd - carrier.nStart);
        found.nPartitionOffset = VolumeOffsetOf(layout.volumes, carrier.nPayloadStart);
        // bytes inside a file system that its allocation does not leave free belong to some file's blocks
        found.eLocation = RangesHold(claimed, carrier.nPayloadStart) && !RangesHold(unallocated, carrier.nPayloadStart)
                              ? EHitLocation::Slack
                              : EHitLocation::Unallocated;
        found.nPayloadOffset = carrier.nPayloadStart;
        CImageRangeSource source(m_image, carrier.nStart, carrier.nEnd - carrier.nStart);
        found.pSource = &source;
        if (!hit(found))
            return false;
    }
    return true;
}
