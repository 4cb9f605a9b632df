// SPDX-License-Identifier: MIT
#include "disk_tools.h"

#include "payload_writer.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

namespace {

// mtools refuses an image whose geometry it does not know unless told not to check
const char* const g_szMtools = "MTOOLS_SKIP_CHECK=1 ";

// Returns the part of a path before its last slash, or an empty string when there is no slash or
// only the leading one: "/pics/holiday/live.png" gives "/pics/holiday", and "/zipped.png" gives
// "".
std::string Folders(const std::string& strPath) {
    size_t nSlash = strPath.rfind('/');
    return nSlash == std::string::npos || nSlash == 0 ? std::string() : strPath.substr(0, nSlash);
}

} // namespace

// The shell's command -v succeeds only when the name resolves to something runnable, and the path
// it prints is discarded.
bool HaveTool(const std::string& strTool) {
    return RunTool("command -v " + ShellQuote(strTool));
}

// The appended 2>&1 makes the collected output include stderr as well as stdout. The output is
// handed back whether or not the command succeeded, and success means exit status 0.
bool RunTool(const std::string& strCommand, std::string* pOutput) {
    // The unique_ptr closes the pipe with pclose if reading is left early. If popen itself fails,
    // the call returns false and leaves *pOutput untouched.
    std::unique_ptr<FILE, int (*)(FILE*)> pPipe(::popen((strCommand + " 2>&1").c_str(), "r"), ::pclose);
    if (!pPipe)
        return false;
    std::string strOutput;
    std::array<char, 4096> buffer{};
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pPipe.get())) > 0)
        strOutput.append(buffer.data(), n);
    // release hands the pipe over so that it is closed once, here, where its exit status is
    // needed, and not a second time by the unique_ptr.
    const int nStatus = ::pclose(pPipe.release());
    if (pOutput != nullptr)
        *pOutput = strOutput;
    return nStatus == 0;
}

// The shell takes every character inside single quotes literally. A quote in the text closes the
// quoting, adds an escaped quote and reopens it, so it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& strText) {
    std::string strQuoted = "'";
    for (char c : strText)
        strQuoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return strQuoted + "'";
}

// Every step works on the unmounted image through mtools. The first failing step returns false and
// leaves the image half built.
bool MakeFatImage(const std::string& strImage, int nKiB, const std::vector<SDiskFile>& files,
                  const std::vector<std::string>& deleted) {
    // mkfs.vfat -C creates the image file itself, sized in 1 KiB blocks, so any earlier file at
    // this path is removed first.
    std::filesystem::remove(strImage);
    if (!RunTool("mkfs.vfat -C " + ShellQuote(strImage) + " " + std::to_string(nKiB)))
        return false;
    // Folders already made, shared by all files, so a folder that several paths have in common is
    // made with mmd only once.
    std::set<std::string> made;
    const std::string strData = strImage + ".data";
    for (const SDiskFile& file : files) {
        // each folder on the way, once
        std::string strFolders = Folders(file.strPath);
        // Each turn goes one level deeper, and the search starts past the leading slash. For
        // "/pics/holiday", find returns 5 and gives "/pics". It then returns npos, which gives the
        // whole "/pics/holiday" and ends the loop.
        for (size_t nSlash = 1; !strFolders.empty() && nSlash != std::string::npos;) {
            nSlash = strFolders.find('/', nSlash + 1);
            std::string strFolder = strFolders.substr(0, nSlash);
            if (made.insert(strFolder).second && !RunTool(g_szMtools + std::string("mmd -i ") + ShellQuote(strImage) +
                                                          " " + ShellQuote("::" + strFolder)))
                return false;
        }
        // One scratch file beside the image is rewritten with each file's bytes, and mcopy copies
        // it under the file's path, where "::" names the image's root.
        WriteFileBytes(strData, file.strData);
        if (!RunTool(g_szMtools + std::string("mcopy -i ") + ShellQuote(strImage) + " " + ShellQuote(strData) + " " +
                     ShellQuote("::" + file.strPath)))
            return false;
    }
    // The deletions run after every copy, so a deleted file's clusters were already written when
    // mdel frees its entry.
    std::filesystem::remove(strData);
    for (const std::string& strPath : deleted)
        if (!RunTool(g_szMtools + std::string("mdel -i ") + ShellQuote(strImage) + " " + ShellQuote("::" + strPath)))
            return false;
    return true;
}

// Lays the files out in a scratch folder, which mke2fs -d copies into a fresh ext4 image. The
// folder is removed afterwards whether or not mke2fs succeeded.
bool MakeExtImage(const std::string& strImage, int nKiB, const std::vector<SDiskFile>& files) {
    std::filesystem::remove(strImage);
    const std::filesystem::path root = strImage + ".root";
    std::filesystem::remove_all(root);
    for (const SDiskFile& file : files) {
        // The leading slash is dropped because joining an absolute path with / would replace root
        // instead of going below it.
        std::filesystem::path path = root / file.strPath.substr(1);
        std::filesystem::create_directories(path.parent_path());
        WriteFileBytes(path.string(), file.strData);
    }
    // Makes the source folder exist even when files is empty.
    std::filesystem::create_directories(root);
    const bool bMade = RunTool("mke2fs -q -F -t ext4 -d " + ShellQuote(root.string()) + " " + ShellQuote(strImage) +
                               " " + std::to_string(nKiB) + "k");
    std::filesystem::remove_all(root);
    return bMade;
}

// mkntfs needs a target of the final size, so an empty file is created and then grown to nKiB KiB.
bool MakeNtfsImage(const std::string& strImage, int nKiB, const std::vector<SDiskFile>& files) {
    std::filesystem::remove(strImage);
    { std::ofstream create(strImage, std::ios::binary); }
    std::filesystem::resize_file(strImage, static_cast<uintmax_t>(nKiB) * 1024);
    if (!RunTool("mkntfs -q -F -f " + ShellQuote(strImage)))
        return false;
    const std::string strData = strImage + ".data";
    for (const SDiskFile& file : files) {
        WriteFileBytes(strData, file.strData);
        if (!RunTool("ntfscp -q " + ShellQuote(strImage) + " " + ShellQuote(strData) + " " + ShellQuote(file.strPath)))
            return false;
    }
    std::filesystem::remove(strData);
    return true;
}

bool CanMountNtfs() {
    // All three checks must pass: both programs are on PATH, the user id is 0, and /dev/fuse is a
    // character device.
    return HaveTool("ntfs-3g") && HaveTool("mkntfs") && RunTool("test \"$(id -u)\" = 0 && test -c /dev/fuse");
}

// Builds an empty NTFS image and mounts it with ntfs-3g. The files are then written with ordinary
// file calls, so create_directories makes their folders.
bool MakeNtfsImageWithFolders(const std::string& strImage, int nKiB, const std::vector<SDiskFile>& files) {
    if (!MakeNtfsImage(strImage, nKiB, {}))
        return false;
    const std::filesystem::path mount = strImage + ".mnt";
    std::filesystem::create_directories(mount);
    if (!RunTool("ntfs-3g " + ShellQuote(strImage) + " " + ShellQuote(mount.string())))
        return false;
    bool bWritten = true;
    try {
        for (const SDiskFile& file : files) {
            const std::filesystem::path path = mount / file.strPath.substr(1);
            std::filesystem::create_directories(path.parent_path());
            WriteFileBytes(path.string(), file.strData);
        }
    } catch (const std::exception&) {
        // the mount is let go whatever failed
        bWritten = false;
    }
    // The unmount runs after success and after a caught exception alike, and the result needs both
    // the writes and the unmount to succeed.
    const bool bUnmounted = RunTool("umount " + ShellQuote(mount.string()));
    std::filesystem::remove(mount);
    return bWritten && bUnmounted;
}

// Builds an sfdisk script and sizes the disk file, then has sfdisk write the table and copies each
// file system image to its partition's start. pOffsets is filled only on success.
bool MakeDiskImage(const std::string& strDisk, bool bGpt, const std::vector<SDiskPartition>& partitions,
                   std::vector<int64_t>* pOffsets) {
    constexpr int64_t nSector = 512;
    int64_t nStart = 2048;
    std::string strScript = std::string("label: ") + (bGpt ? "gpt" : "dos") + "\n";
    std::vector<int64_t> offsets;
    for (const SDiskPartition& partition : partitions) {
        // The partition length is the image size rounded up to whole 512-byte sectors.
        const int64_t nSectors =
            (static_cast<int64_t>(std::filesystem::file_size(partition.strImage)) + nSector - 1) / nSector;
        strScript += "start=" + std::to_string(nStart) + ", size=" + std::to_string(nSectors) +
                     ", type=" + partition.strType + "\n";
        offsets.push_back(nStart * nSector);
        // The next start is rounded up to a multiple of 2048 sectors, so every partition starts on
        // a MiB boundary. A 2 MiB image of 4096 sectors starting at sector 2048 puts the next
        // partition at sector 6144, byte 3145728.
        nStart += (nSectors + 2047) / 2048 * 2048;
    }
    std::filesystem::remove(strDisk);
    // room for the partitions and, for GPT, the backup table at the end
    { std::ofstream create(strDisk, std::ios::binary); }
    // Two 2 MiB partitions leave nStart at 10240, so the file gets 12288 sectors, which is 6 MiB.
    std::filesystem::resize_file(strDisk, static_cast<uintmax_t>((nStart + 2048) * nSector));
    const std::string strScriptFile = strDisk + ".sfdisk";
    WriteFileBytes(strScriptFile, strScript);
    const bool bTable = RunTool("sfdisk -q " + ShellQuote(strDisk) + " < " + ShellQuote(strScriptFile));
    std::filesystem::remove(strScriptFile);
    if (!bTable)
        return false;
    // The images are copied only once the table is in place, at the offsets computed above.
    for (size_t i = 0; i < partitions.size(); ++i)
        PatchFile(strDisk, offsets[i], ReadFileBytes(partitions[i].strImage));
    if (pOffsets != nullptr)
        *pOffsets = offsets;
    return true;
}

void PatchFile(const std::string& strPath, int64_t nOffset, const std::string& strBytes) {
    // Opening for both input and output keeps the existing contents, whereas a plain output stream
    // would truncate the file.
    std::fstream file(strPath, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(nOffset);
    file.write(strBytes.data(), static_cast<std::streamsize>(strBytes.size()));
}

// sha256sum prints the 64 hex digits before the file name, so they are taken as the hash. A failed
// command gives an empty string.
std::string FileSha256(const std::string& strPath) {
    std::string strOutput;
    if (!RunTool("sha256sum " + ShellQuote(strPath), &strOutput))
        return {};
    return strOutput.substr(0, 64);
}
