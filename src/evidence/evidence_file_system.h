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
    // The raw stream's offset of the byte at nOffset of the file's content; -1 when its content is not
    // kept in blocks as it is (resident, compressed, encrypted or sparse there).
    int64_t RawOffsetOf(TSK_FS_FILE* pFile, int64_t nOffset) const;

private:
    CTskFileSystem m_pFileSystem;
    int64_t m_nOffset = 0;
    std::string m_strEvidence;
};
