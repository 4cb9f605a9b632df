// SPDX-License-Identifier: MIT
// Disk images for the evidence tests, made with the real tools (mkfs.vfat and mtools, mke2fs, mkntfs
// and ntfscp, sfdisk, ewfacquirestream), never as root and never mounted. A test whose tool is missing
// is skipped, saying which; scripts/install-deps.sh installs them all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// True when the program is on PATH.
bool HaveTool(const std::string& strTool);
// Runs a shell command line; false (with its output in *pOutput when given) when it fails.
bool RunTool(const std::string& strCommand, std::string* pOutput = nullptr);
// The text quoted for the shell.
std::string ShellQuote(const std::string& strText);

#define SKIP_WITHOUT_TOOL(tool)                                                                                        \
    do {                                                                                                               \
        if (!HaveTool(tool))                                                                                           \
            GTEST_SKIP() << (tool) << " is not installed (scripts/install-deps.sh installs it)";                       \
    } while (false)

// A file to put into a file system: its path from the root ("/pics/a.png") and its bytes.
struct SDiskFile {
    std::string strPath;
    std::string strData;
};

// Makes a FAT file system image of nKiB KiB at strImage holding the files (folders made as needed),
// then deletes those of deleted (mdel leaves their clusters as they were).
bool MakeFatImage(const std::string& strImage, int nKiB, const std::vector<SDiskFile>& files,
                  const std::vector<std::string>& deleted = {});
// An ext4 image made from a folder holding the files (mke2fs -d).
bool MakeExtImage(const std::string& strImage, int nKiB, const std::vector<SDiskFile>& files);
// An NTFS image with the files in its root (ntfscp copies into an unmounted file system).
bool MakeNtfsImage(const std::string& strImage, int nKiB, const std::vector<SDiskFile>& files);
// True when NTFS images with folders can be made here: ntfs-3g mounts them through FUSE, which needs
// root.
bool CanMountNtfs();
// An NTFS image holding the files in their folders, written through an ntfs-3g mount (see CanMountNtfs).
bool MakeNtfsImageWithFolders(const std::string& strImage, int nKiB, const std::vector<SDiskFile>& files);

// A partition to put into a disk image: its file system image and sfdisk's type for it.
struct SDiskPartition {
    std::string strImage;
    std::string strType; // "0c" (FAT32 LBA), "83" (Linux), "07" (NTFS); GPT: sfdisk's aliases ("L", "U")
};

// A disk image with a partition table (bGpt: GPT, else MBR) whose partitions start at 1 MiB, one after
// another, each holding its file system image. pOffsets receives each partition's byte offset.
bool MakeDiskImage(const std::string& strDisk, bool bGpt, const std::vector<SDiskPartition>& partitions,
                   std::vector<int64_t>* pOffsets = nullptr);

// Writes strBytes into the file at nOffset without changing its length elsewhere.
void PatchFile(const std::string& strPath, int64_t nOffset, const std::string& strBytes);
// The SHA-256 of a file, in hex (sha256sum).
std::string FileSha256(const std::string& strPath);
