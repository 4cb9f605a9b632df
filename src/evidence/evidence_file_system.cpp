// SPDX-License-Identifier: MIT
#include "evidence_file_system.h"

#include "evidence_image.h"
#include "tsk_error.h"

#include <algorithm>
#include <vector>

CRunError CEvidenceFileSystem::Open(const CEvidenceImage& image, int64_t nOffset) {
    // Offset and evidence path are kept before opening, so Extent, the error messages and raw
    // offsets can use them later.
    m_nOffset = nOffset;
    m_strEvidence = image.Path();
    // Any earlier library error is cleared, so a failure message describes only this open.
    ClearTskError();
    m_pFileSystem.reset(tsk_fs_open_img(image.Handle(), nOffset, TSK_FS_TYPE_DETECT));
    if (!m_pFileSystem)
        return TskError(image.Path(), "no file system can be opened at byte " + std::to_string(nOffset));
    return {};
}

SByteRange CEvidenceFileSystem::Extent() const {
    const TSK_FS_INFO* pFs = m_pFileSystem.get();
    // last_block_act is the last block the image really holds. Offset 65536 with 1000 blocks of
    // 4096 bytes gives the extent [65536, 4161536).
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
    // Kinds not named above take the library's own name, or other when it has none.
    const char* szName = tsk_fs_type_toname(eType);
    return szName != nullptr ? szName : "other";
}

namespace {

// The context handed through the block walk's void pointer, mapping block addresses to raw
// offsets.
struct SBlockCollector {
    std::vector<SByteRange>* pRanges;
    int64_t nOffset;
    int64_t nBlockSize;
    // The extent's end, which clips a last block that would run past it.
    int64_t nEnd;
};

TSK_WALK_RET_ENUM CollectBlock(const TSK_FS_BLOCK* pBlock, void* pContext) {
    auto* pCollector = static_cast<SBlockCollector*>(pContext);
    // Block 10 of 4096 bytes in a file system at 65536 starts at raw byte 106496.
    const int64_t nStart = pCollector->nOffset + static_cast<int64_t>(pBlock->addr) * pCollector->nBlockSize;
    // The walk goes in block order, so AppendRange joins neighbouring blocks into one range.
    AppendRange(*pCollector->pRanges, nStart, std::min(nStart + pCollector->nBlockSize, pCollector->nEnd));
    return TSK_WALK_CONT;
}

} // namespace

CRunError CEvidenceFileSystem::UnallocatedRanges(std::vector<SByteRange>& ranges) const {
    TSK_FS_INFO* pFs = m_pFileSystem.get();
    // ranges is not cleared: the new ranges are appended after whatever it already holds.
    SBlockCollector collector{&ranges, m_nOffset, pFs->block_size, Extent().nEnd};
    ClearTskError();
    // Unallocated blocks of both content and metadata kinds, with only their addresses asked for
    // and no content read.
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
    // Compressed or encrypted content does not lie in the blocks as it is.
    if ((pAttr->flags & (TSK_FS_ATTR_COMP | TSK_FS_ATTR_ENC)) != 0)
        return -1;
    // Resident content is found only for NTFS, through the file's MFT entry.
    if ((pAttr->flags & TSK_FS_ATTR_NONRES) == 0)
        return TSK_FS_TYPE_ISNTFS(m_pFileSystem->ftype) && pFile->meta != nullptr
                   ? ResidentRawOffsetOf(pFile->meta->addr, nOffset)
                   : -1;
    const int64_t nBlockSize = m_pFileSystem->block_size;
    // some file systems start a file's content part-way into its first block
    const int64_t nPosition = nOffset + static_cast<int64_t>(pAttr->nrd.skiplen);
    // nBlock is the block index within the file's content.
    const int64_t nBlock = nPosition / nBlockSize;
    // A run maps file blocks [offset, offset+len) to disk blocks from addr on. With run offset 8,
    // length 4, addr 1000 and nBlock 10, the byte lies in disk block 1002.
    for (const TSK_FS_ATTR_RUN* pRun = pAttr->nrd.run; pRun != nullptr; pRun = pRun->next) {
        const int64_t nFirst = static_cast<int64_t>(pRun->offset);
        if (nBlock < nFirst || nBlock >= nFirst + static_cast<int64_t>(pRun->len))
            continue;
        // Filler and sparse runs have no blocks on disk.
        if ((pRun->flags & (TSK_FS_ATTR_RUN_FLAG_FILLER | TSK_FS_ATTR_RUN_FLAG_SPARSE)) != 0)
            return -1;
        return m_nOffset + (static_cast<int64_t>(pRun->addr) + nBlock - nFirst) * nBlockSize + nPosition % nBlockSize;
    }
    // An offset past every run has no raw place.
    return -1;
}

namespace {

uint32_t ReadLE32(const unsigned char* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

uint16_t ReadLE16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

} // namespace

int64_t CEvidenceFileSystem::ResidentRawOffsetOf(TSK_INUM_T nEntry, int64_t nOffset) const {
    TSK_FS_INFO* pFs = m_pFileSystem.get();
    // the MFT entry's size, from the boot sector: clusters per entry, or for a negative count 2^-n bytes
    unsigned char aBoot[512];
    if (tsk_fs_read(pFs, 0, reinterpret_cast<char*>(aBoot), sizeof aBoot) != static_cast<ssize_t>(sizeof aBoot)) {
        ClearTskError();
        return -1;
    }
    // Bytes per sector times sectors per cluster give the cluster size.
    const int64_t nCluster = int64_t{ReadLE16(aBoot + 0x0B)} * aBoot[0x0D];
    const auto nPerEntry = static_cast<int8_t>(aBoot[0x40]);
    // A count of -10 gives 2^10 = 1024 bytes; the shift is capped at 20.
    const int64_t nEntrySize = nPerEntry < 0 ? int64_t{1} << std::min(-nPerEntry, 20) : nPerEntry * nCluster;
    // Sizes outside 256 bytes to 1 MiB are rejected before the entry buffer is allocated.
    if (nEntrySize < 256 || nEntrySize > (1 << 20))
        return -1;
    // the entry lies in the blocks of $MFT, file 0
    CTskFile pMft(tsk_fs_file_open_meta(pFs, nullptr, 0));
    if (!pMft) {
        ClearTskError();
        return -1;
    }
    // Entry 40 of 1024-byte entries lies at byte 40960 of $MFT's content, mapped through its runs.
    const int64_t nEntryRaw = RawOffsetOf(pMft.get(), static_cast<int64_t>(nEntry) * nEntrySize);
    if (nEntryRaw < 0)
        return -1;
    std::vector<unsigned char> entry(static_cast<size_t>(nEntrySize));
    // nEntryRaw already includes the file system's offset, so the image is read directly.
    if (tsk_img_read(pFs->img_info, nEntryRaw, reinterpret_cast<char*>(entry.data()), entry.size()) !=
        static_cast<ssize_t>(entry.size())) {
        ClearTskError();
        return -1;
    }
    // the attributes, from the offset the entry's header gives, up to the end marker
    constexpr uint32_t nDataType = 0x80;
    constexpr uint32_t nEndType = 0xFFFFFFFF;
    // The first attribute's offset is at 0x14; each attribute header needs 0x18 bytes.
    for (size_t nAttr = ReadLE16(entry.data() + 0x14); nAttr + 0x18 <= entry.size();) {
        const uint32_t nType = ReadLE32(entry.data() + nAttr);
        const uint32_t nLength = ReadLE32(entry.data() + nAttr + 4);
        // An end marker, a length below a header or an attribute running past the entry ends the
        // search.
        if (nType == nEndType || nLength < 0x18 || nAttr + nLength > entry.size())
            return -1;
        // Byte 8 is zero for resident content, and byte 9, the name length, is zero for the
        // unnamed stream.
        const bool bResident = entry[nAttr + 8] == 0;
        const bool bUnnamed = entry[nAttr + 9] == 0;
        if (nType == nDataType && bResident && bUnnamed) {
            const uint32_t nContentLength = ReadLE32(entry.data() + nAttr + 0x10);
            const size_t nContent = ReadLE16(entry.data() + nAttr + 0x14);
            if (nOffset < 0 || nOffset >= int64_t{nContentLength} || nContent + nContentLength > nLength)
                return -1;
            // The entry's raw offset plus the attribute's offset, the content's offset within it
            // and nOffset.
            return nEntryRaw + static_cast<int64_t>(nAttr + nContent) + nOffset;
        }
        // Each length is at least 0x18, so the loop always moves forward.
        nAttr += nLength;
    }
    return -1;
}
