// SPDX-License-Identifier: MIT
#include "evidence_layout.h"

#include "evidence_image.h"
#include "tsk_error.h"

#include <algorithm>

namespace {

// A GPT, else an MBR partition table (a GPT disk also holds an MBR that protects it). Tried one kind at
// a time: the library's own detection leaks the table it passes over.
CTskVolumeSystem OpenVolumeSystem(const CEvidenceImage& image) {
    for (TSK_VS_TYPE_ENUM eType : {TSK_VS_TYPE_GPT, TSK_VS_TYPE_DOS}) {
        ClearTskError();
        CTskVolumeSystem pVolumes(tsk_vs_open(image.Handle(), 0, eType));
        if (pVolumes)
            return pVolumes;
    }
    ClearTskError();
    return nullptr;
}

} // namespace

void CEvidenceLayout::Find(const CEvidenceImage& image, const ErrorSink& error, bool bWholeCarved) {
    const int64_t nSize = image.Size();
    auto openAt = [&](int64_t nOffset, int64_t nEnd, const std::string& strWhat) {
        auto pFileSystem = std::make_unique<CEvidenceFileSystem>();
        if (CRunError failure = pFileSystem->Open(image, nOffset)) {
            failure.strDetail = strWhat + ": " + failure.strDetail + "; its bytes are carved";
            error(failure);
            unclaimed.push_back({nOffset, nEnd});
            return;
        }
        fileSystems.push_back(std::move(pFileSystem));
    };
    CTskVolumeSystem pVolumes = OpenVolumeSystem(image);
    if (!pVolumes) {
        ClearTskError();
        auto pFileSystem = std::make_unique<CEvidenceFileSystem>();
        if (CRunError failure = pFileSystem->Open(image, 0)) {
            failure.strDetail = "neither a partition table nor a file system can be read (" + failure.strDetail +
                                "); the whole stream is carved";
            if (!bWholeCarved)
                error(failure);
            unclaimed.push_back({0, nSize});
        } else {
            // bytes after the file system's end (an image taken of a larger device) belong to no file
            unclaimed.push_back({std::min(pFileSystem->Extent().nEnd, nSize), nSize});
            fileSystems.push_back(std::move(pFileSystem));
        }
        volumes.push_back({0, nSize});
        return;
    }
    const int64_t nBlockSize = pVolumes->block_size;
    for (TSK_PNUM_T i = 0; i < pVolumes->part_count; ++i) {
        const TSK_VS_PART_INFO* pPart = tsk_vs_part_get(pVolumes.get(), i);
        if (pPart == nullptr || (pPart->flags & TSK_VS_PART_FLAG_META) != 0)
            continue;
        const int64_t nStart = static_cast<int64_t>(pVolumes->offset) + static_cast<int64_t>(pPart->start) * nBlockSize;
        const int64_t nEnd = std::min(nSize, nStart + static_cast<int64_t>(pPart->len) * nBlockSize);
        if (nStart >= nSize)
            continue;
        if ((pPart->flags & TSK_VS_PART_FLAG_ALLOC) == 0) {
            unclaimed.push_back({nStart, nEnd});
            continue;
        }
        volumes.push_back({nStart, nEnd});
        openAt(nStart, nEnd,
               "partition " + std::to_string(pPart->addr) + " (" + (pPart->desc != nullptr ? pPart->desc : "") + ")");
    }
    return;
}

bool CEvidenceLayout::Exists(const CEvidenceImage& image) {
    CTskVolumeSystem pVolumes = OpenVolumeSystem(image);
    CTskFileSystem pFileSystem(pVolumes ? nullptr : tsk_fs_open_img(image.Handle(), 0, TSK_FS_TYPE_DETECT));
    ClearTskError();
    return pVolumes || pFileSystem;
}
