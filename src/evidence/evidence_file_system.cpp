// SPDX-License-Identifier: MIT
#include "evidence_file_system.h"

#include "evidence_image.h"
#include "tsk_error.h"

#include <algorithm>

CRunError CEvidenceFileSystem::Open(const CEvidenceImage& image, int64_t nOffset) {
    m_nOffset = nOffset;
    m_strEvidence = image.Path();
    ClearTskError();
    m_pFileSystem.reset(tsk_fs_open_img(image.Handle(), nOffset, TSK_FS_TYPE_DETECT));
    if (!m_pFileSystem)
        return TskError(image.Path(), "no file system can be opened at byte " + std::to_string(nOffset));
    return {};
}

SByteRange CEvidenceFileSystem::Extent() const {
    const TSK_FS_INFO* pFs = m_pFileSystem.get();
    const int64_t nBlocks = static_cast<int64_t>(pFs->last_block_act) + 1;
    return {m_nOffset, m_nOffset + nBlocks * pFs->block_size};
}

std::string CEvidenceFileSystem::KindWord() const {
    const TSK_FS_TYPE_ENUM eType = m_pFileSystem->ftype;
    // exFAT's value shares bits with the FAT kinds: it is told apart first
    if (eType == TSK_FS_TYPE_EXFAT)
        return "exfat";
    if (TSK_FS_TYPE_ISNTFS(eType))
        return "ntfs";
    if (TSK_FS_TYPE_ISFAT(eType))
        return "fat";
    if (TSK_FS_TYPE_ISEXT(eType))
        return "ext";
    if (TSK_FS_TYPE_ISHFS(eType))
        return "hfs";
    const char* szName = tsk_fs_type_toname(eType);
    return szName != nullptr ? szName : "other";
}

namespace {

struct SBlockCollector {
    std::vector<SByteRange>* pRanges;
    int64_t nOffset;
    int64_t nBlockSize;
    int64_t nEnd;
};

TSK_WALK_RET_ENUM CollectBlock(const TSK_FS_BLOCK* pBlock, void* pContext) {
    auto* pCollector = static_cast<SBlockCollector*>(pContext);
    const int64_t nStart = pCollector->nOffset + static_cast<int64_t>(pBlock->addr) * pCollector->nBlockSize;
    AppendRange(*pCollector->pRanges, nStart, std::min(nStart + pCollector->nBlockSize, pCollector->nEnd));
    return TSK_WALK_CONT;
}

} // namespace

CRunError CEvidenceFileSystem::UnallocatedRanges(std::vector<SByteRange>& ranges) const {
    TSK_FS_INFO* pFs = m_pFileSystem.get();
    SBlockCollector collector{&ranges, m_nOffset, pFs->block_size, Extent().nEnd};
    ClearTskError();
    const auto eFlags =
        static_cast<TSK_FS_BLOCK_WALK_FLAG_ENUM>(TSK_FS_BLOCK_WALK_FLAG_UNALLOC | TSK_FS_BLOCK_WALK_FLAG_CONT |
                                                 TSK_FS_BLOCK_WALK_FLAG_META | TSK_FS_BLOCK_WALK_FLAG_AONLY);
    if (tsk_fs_block_walk(pFs, pFs->first_block, pFs->last_block_act, eFlags, CollectBlock, &collector) != 0)
        return TskError(m_strEvidence, "the unallocated blocks of the file system at byte " +
                                           std::to_string(m_nOffset) + " cannot be listed");
    return {};
}

int64_t CEvidenceFileSystem::RawOffsetOf(TSK_FS_FILE* pFile, int64_t nOffset) const {
    const TSK_FS_ATTR* pAttr = tsk_fs_file_attr_get(pFile);
    if (pAttr == nullptr) {
        ClearTskError();
        return -1;
    }
    if ((pAttr->flags & TSK_FS_ATTR_NONRES) == 0 || (pAttr->flags & (TSK_FS_ATTR_COMP | TSK_FS_ATTR_ENC)) != 0)
        return -1;
    const int64_t nBlockSize = m_pFileSystem->block_size;
    // some file systems start a file's content part-way into its first block
    const int64_t nPosition = nOffset + static_cast<int64_t>(pAttr->nrd.skiplen);
    const int64_t nBlock = nPosition / nBlockSize;
    for (const TSK_FS_ATTR_RUN* pRun = pAttr->nrd.run; pRun != nullptr; pRun = pRun->next) {
        const int64_t nFirst = static_cast<int64_t>(pRun->offset);
        if (nBlock < nFirst || nBlock >= nFirst + static_cast<int64_t>(pRun->len))
            continue;
        if ((pRun->flags & (TSK_FS_ATTR_RUN_FLAG_FILLER | TSK_FS_ATTR_RUN_FLAG_SPARSE)) != 0)
            return -1;
        return m_nOffset + (static_cast<int64_t>(pRun->addr) + nBlock - nFirst) * nBlockSize + nPosition % nBlockSize;
    }
    return -1;
}
