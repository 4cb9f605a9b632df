// SPDX-License-Identifier: MIT
// One file system of the evidence (NTFS, FAT, exFAT, ext2-4, HFS+, as The Sleuth Kit opens them), at a
// byte offset of the raw stream: its kind, its unallocated blocks, and where a file's bytes lie.
#pragma once

#include "byte_range.h"
#include "run_error.h"
#include "tsk_handles.h"

#include <cstdint>
#include <string>
#include <vector>

class CEvidenceImage;

class CEvidenceFileSystem {
public:
    // Opens the file system that starts nOffset bytes into image's raw stream.
    CRunError Open(const CEvidenceImage& image, int64_t nOffset);

    TSK_FS_INFO* Handle() const { return m_pFileSystem.get(); }
    int64_t Offset() const { return m_nOffset; }
    // The raw stream's bytes the file system covers.
    SByteRange Extent() const;
    // ntfs, fat, exfat, ext or hfs; the library's own name for any other kind.
    std::string KindWord() const;
    // The unallocated blocks as ranges of the raw stream, in order and joined where they touch.
    CRunError UnallocatedRanges(std::vector<SByteRange>& ranges) const;
    // The raw stream's offset of the byte at nOffset of the file's content, in its blocks or, for a file
    // NTFS keeps inside its MFT entry, in that entry; -1 when the content is not kept there as it is
    // (compressed, encrypted or sparse).
    int64_t RawOffsetOf(TSK_FS_FILE* pFile, int64_t nOffset) const;

private:
    // Where the content of a file NTFS keeps in its MFT entry lies in the raw stream; -1 when that
    // entry or its unnamed data attribute cannot be found.
    int64_t ResidentRawOffsetOf(TSK_INUM_T nEntry, int64_t nOffset) const;

    CTskFileSystem m_pFileSystem;
    int64_t m_nOffset = 0;
    std::string m_strEvidence;
};
