// SPDX-License-Identifier: MIT
// Files written by a run: hidden files created in the target folder, the temporary archive, and the
// carrier image cut back when it is cleaned. Everything is closed when the object goes away, on every
// path; a failure leaves its errno in LastError() so the caller can name the system's reason.
//
// A hidden file is written under a private temporary name beside its final name (made exclusively,
// owner-only, never through a link) and renamed over the final name only when it is complete. So an
// existing file of that name, a hard link included, is replaced and never written into; another run
// writing the same name never mixes its bytes in; and a file that is not finished is removed, leaving
// the old file as it was.
//
// Paths are UTF-8 on every system; failures are errno values (see system_error.h). On POSIX the file
// is put in place by renameat2 (RENAME_NOREPLACE where nothing may be replaced), on Windows by
// MoveFileExW (MOVEFILE_REPLACE_EXISTING only where a file may be replaced; a replace that an open old
// file stands in the way of is tried again for up to a second).
#pragma once

#include "native_handle.h"
#include "system_error.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>

class CRawFile;

// The longest name one folder entry may have, in bytes: NAME_MAX on Linux. Windows allows 255 UTF-16
// units, which a UTF-8 name of this many bytes never exceeds.
inline constexpr size_t g_nMaxNameBytes = 255;

// One part of a gathered write: nLength bytes at pData.
struct SWritePart {
    const void* pData;
    size_t nLength;
};

// The most parts one gathered write hands to the system in one call (IOV_MAX on Linux); a caller that
// gathers no more than this many writes them with one call.
inline constexpr size_t g_nMaxWriteParts = 1024;

// A failing disk, planned: while a plan is installed, every output file takes nBytesPerFile bytes and
// then fails its writes with nWriteError; Sync and Close fail with their errors when these are set.
// Tests of how a run handles a failing device install one (see SetOutputFaultPlan); a run never does.
struct COutputFaultPlan {
    int64_t nBytesPerFile = INT64_MAX;
    int nWriteError = ENOSPC;
    int nSyncError = 0;
    int nCloseError = 0;
};

// Installs pPlan for all output files written from now on (nullptr: none) and returns the plan it
// replaces. The plan must outlive its installation.
const COutputFaultPlan* SetOutputFaultPlan(const COutputFaultPlan* pPlan);

// An open folder below which files and folders are made without ever following a symbolic link, so
// that nothing lands outside it.
class CFolder {
public:
    CFolder() = default;
    ~CFolder();
    CFolder(const CFolder&) = delete;
    CFolder& operator=(const CFolder&) = delete;
    CFolder(CFolder&& other) noexcept;
    CFolder& operator=(CFolder&& other) noexcept;

    // Opens the folder at strPath (the user's choice, so a link in it is followed).
    bool Open(const std::string& strPath);
    // Opens the folder strName directly inside parent, making it when it is missing. A symbolic link
    // or anything else that is no folder fails (ELOOP, ENOTDIR): the link is never followed.
    bool OpenSubFolder(const CFolder& parent, const std::string& strName);
    void Close();
    bool IsOpen() const { return m_hFolder != g_hNoHandle; }
    int LastError() const { return m_nLastError; }
    // The bytes an unprivileged writer can still put on the folder's file system; -1 when the system
    // does not say (LastError then holds its reason).
    int64_t AvailableBytes();
    // The path the folder was opened by, for messages and for removing unfinished files.
    const std::string& Path() const { return m_strPath; }

private:
    friend class COutputFile;
    NativeHandle m_hFolder = g_hNoHandle;
    int m_nLastError = 0;
    std::string m_strPath;
};

class COutputFile {
public:
    COutputFile() = default;
    ~COutputFile();
    COutputFile(const COutputFile&) = delete;
    COutputFile& operator=(const COutputFile&) = delete;

    // Starts the file strName (one path part, no separator) directly inside folder: the bytes go to a
    // private temporary file beside it, which Close puts in place. A symbolic link, pipe or device of
    // that name is then replaced, never written through; a folder of that name fails (EISDIR). When
    // strName is the file pKeep has open (the carrier a run is reading), it fails with EBUSY.
    // With bKeepExisting, an existing file of that name is never replaced: CreateIn or Close then fail
    // with EEXIST and the unfinished file is removed.
    bool CreateIn(const CFolder& folder, const std::string& strName, const CRawFile* pKeep = nullptr,
                  bool bKeepExisting = false);
    // The same for a whole path: the rules hold for its last part.
    bool Create(const std::string& strPath);
    // Changes the name a file started by CreateIn takes when it is closed, under the same rules
    // (checked now, and again by the rename for an existing file under bKeepExisting).
    bool SetFinalName(const std::string& strName);
    // Creates strPath as a new file, readable and writable by its owner only, never through a link.
    // When the name is taken, a unique variant of it is made instead (a random part before the
    // extension) and strPath is changed to that name.
    bool CreateNewPrivate(std::string& strPath);
    // Creates a file that has no name at all in the folder strFolder, readable and writable by its
    // owner only (O_TMPFILE). Where the file system cannot, a private file named strPath (or a unique
    // variant) is made and its name removed at once; a signal in between removes it too. (On Windows
    // the file strPath is made with FILE_FLAG_DELETE_ON_CLOSE: it goes when the last handle closes.)
    bool CreateNameless(const std::string& strFolder, std::string& strPath);
    // Opens an existing file for writing without emptying it (used to cut a file back in place).
    bool OpenExisting(const std::string& strPath);

    // Writes all nCount bytes; false when a write fails (a full disk gives ENOSPC or EFBIG).
    bool Write(const void* pData, size_t nCount);
    // Writes all bytes of nParts parts in order, in as few calls as the system allows (the parts are
    // changed: a part written in part is moved on); false as Write.
    bool WriteParts(SWritePart* pParts, size_t nParts);
    // Writes nCount bytes of source from nOffset on, copied inside the kernel where the file systems
    // allow it (copy_file_range) and read and written otherwise; false as Write, or with the read's
    // error (EIO for a source that ends too early).
    bool CopyFrom(const CRawFile& source, int64_t nOffset, int64_t nCount);
    // Cuts the file to nLength bytes.
    bool Truncate(int64_t nLength);
    // Current length in bytes, or -1.
    int64_t Length();
    // Flushes to the device.
    bool Sync();
    // Closes the file; false when the system reports a delayed write error on closing. A file started
    // by CreateIn or Create gets its final name only now (with the permissions a new file would get);
    // when that fails the unfinished file is removed.
    bool Close();
    // Removes a file started by CreateIn or Create that is not finished; closes any other file.
    void Discard();
    // Hands the open file, positioned at the start, to reader, which owns it from now on (whatever it
    // held is closed); false with LastError() when that fails. Meant for the temporary archive.
    bool ReleaseForReading(CRawFile& reader);

    bool IsOpen() const { return m_hFile != g_hNoHandle; }
    // A path by which this process can open the open file again for reading while it stays open, a
    // file without a name included (on Linux /proc/self/fd/N).
    std::string ReopenPath() const;
    int LastError() const { return m_nLastError; }
    // Bytes written since the file was made or opened.
    int64_t BytesWritten() const { return m_nBytesWritten; }

private:
    // The system's side of the operations above, in output_file_posix.cpp and output_file_win32.cpp.
    // False with the reason when strName inside the folder hFolder may not become this file: no plain
    // name, a folder, the file to keep, or any existing file under bKeepExisting.
    bool MayTakeName(NativeHandle hFolder, const std::string& strName);
    // Makes the unfinished file beside strName in folder, with a handle of its own on the folder, and
    // registers it among the unfinished files.
    bool OpenTemporary(const CFolder& folder, const std::string& strName);
    // Closes the unfinished file and renames it to its final name (with the permissions a new file would get).
    bool PutInPlace();
    // Removes the unfinished file from its folder; a failure is ignored.
    void RemoveTemporary();
    // Keeps the opened file when it is a regular file; closes it otherwise.
    bool KeepOnlyRegularFile();
    // One system call of a gathered write (nParts at most g_nMaxWriteParts, the first not empty): the
    // bytes the system took, or -1 with the reason kept; an interrupted call is made again.
    int64_t WriteOnce(const SWritePart* pParts, size_t nParts);
    // Moves the open file's position to its start.
    bool Rewind();
    // The folder and the last part of strPath, as this system reads a path.
    static void SplitPath(const std::string& strPath, std::string& strFolder, std::string& strName);

    // The same on every system, in output_file.cpp.
    bool OpenAt(const CFolder& folder, const std::string& strName, const CRawFile* pKeep, bool bKeepExisting);
    // CopyFrom where the kernel cannot copy between the two files.
    bool CopyThroughMemory(const CRawFile& source, int64_t nFrom, int64_t nCount);
    // Closes the open file; false with the system's error, or the fault plan's.
    bool CloseFile();
    void ForgetTemporary();
    // Under a fault plan: how many of nCount bytes the file may still take (0 sets the plan's error).
    size_t PlannedRoom(size_t nCount);
    // True when the fault plan fails this step (Sync or Close) with its error pError, which LastError
    // then gives.
    bool PlannedFailure(int COutputFaultPlan::*pError);

    NativeHandle m_hFile = g_hNoHandle;
    int m_nLastError = 0;
    int64_t m_nBytesWritten = 0;
    // while a started file is unfinished: its folder (a handle of its own), both names, and its slot
    // among the unfinished files
    NativeHandle m_hFolder = g_hNoHandle;
    std::string m_strTempName;
    std::string m_strFinalName;
    int m_nUnfinishedSlot = -1;
    bool m_bKeepExisting = false;
    // the file that must never be replaced (the carrier being read), by device and file number
    bool m_bHasKeep = false;
    uint64_t m_nKeepDevice = 0;
    uint64_t m_nKeepFile = 0;
};

// The system's temporary folder: $TMPDIR when set and not empty, else /tmp (on Windows GetTempPathW).
std::string TempFolder();

// Removes the file at strPath; a failure is ignored.
void RemoveFileQuietly(const std::string& strPath);

// Makes the folder strPath and every missing folder above it (as mkdir -p does); true when it is a folder
// afterwards, else false with errno in nError (ENOTDIR when a part of the path is a file).
bool MakeFolderWithParents(const std::string& strPath, int& nError);
