// SPDX-License-Identifier: MIT
// Raw file access for the core: a file opened for reading as bytes while other programs may read and
// write it. The file is closed when the object goes away, on every path. Failures are errno values
// (see system_error.h).
#pragma once

#include "native_handle.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CRawFile {
public:
    CRawFile() = default;
    ~CRawFile();
    CRawFile(const CRawFile&) = delete;
    CRawFile& operator=(const CRawFile&) = delete;
    CRawFile(CRawFile&& other) noexcept;
    CRawFile& operator=(CRawFile&& other) noexcept;

    // Opens path (UTF-8 on every system) for reading; false when it cannot be opened or is no regular
    // file. A FIFO, device or socket is refused at once, without waiting for a writer or data.
    bool OpenForReading(const std::string& strPath);
    void Close();
    bool IsOpen() const { return m_hFile != g_hNoHandle; }

    // Length in bytes, or -1 when it cannot be had.
    int64_t Length() const;
    bool Seek(int64_t nOffset);
    // Reads exactly nCount bytes; false when fewer arrive or a read fails.
    bool ReadExact(void* pBuffer, size_t nCount);
    // Reads up to nCount bytes; returns how many arrived, or -1 after a failing read.
    int64_t ReadUpTo(void* pBuffer, size_t nCount);
    // Reads up to nCount bytes from nOffset on without moving the position that Seek sets; returns how
    // many arrived (fewer only at the end of the file), or -1 after a failing read.
    int64_t ReadAt(int64_t nOffset, void* pBuffer, size_t nCount);

    // The device and file numbers of the open file (on Windows the volume's serial number and the
    // file's index); false when they cannot be had.
    bool Identity(uint64_t& nDevice, uint64_t& nFile) const;

    // errno of the last failing operation, 0 when none failed. A folder gives EISDIR.
    int LastError() const { return m_nLastError; }
    // True when the last OpenForReading refused the path because it names no regular file (a folder,
    // FIFO, device or socket).
    bool WasNotRegularFile() const { return m_bNotRegularFile; }

private:
    // the mapping and the kernel's copy work on the handle itself; an output file hands its own over
    friend class CMappedRegion;
    friend class COutputFile;

    // The system's read of up to nCount bytes of the open file hFile from nOffset on, which leaves the
    // file's position where it was: as ReadAt, with the errno value of a failure in nError.
    static int64_t ReadHandleAt(NativeHandle hFile, int64_t nOffset, void* pBuffer, size_t nCount, int& nError);

    NativeHandle m_hFile = g_hNoHandle;
    int m_nLastError = 0;
    bool m_bNotRegularFile = false;
};
