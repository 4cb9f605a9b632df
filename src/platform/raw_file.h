// SPDX-License-Identifier: MIT
// Raw file access for the core: a file opened for reading as bytes while other programs may read and
// write it. The file is closed when the object goes away, on every path.
#pragma once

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

    // Opens path (in the file system's encoding) for reading; false when it cannot be opened or is no
    // regular file. A FIFO, device or socket is refused at once, without waiting for a writer or data.
    bool OpenForReading(const std::string& strPath);
    void Close();
    bool IsOpen() const { return m_nFd >= 0; }

    // Length in bytes, or -1 when it cannot be had.
    int64_t Length() const;
    bool Seek(int64_t nOffset);
    // Reads exactly nCount bytes; false when fewer arrive or a read fails.
    bool ReadExact(void* pBuffer, size_t nCount);
    // Reads up to nCount bytes; returns how many arrived, or -1 after a failing read.
    int64_t ReadUpTo(void* pBuffer, size_t nCount);
    // The same at nOffset, leaving the position where it is.
    int64_t ReadUpToAt(int64_t nOffset, void* pBuffer, size_t nCount);

    // The device and file numbers of the open file; false when they cannot be had.
    bool Identity(uint64_t& nDevice, uint64_t& nFile) const;

    // errno of the last failing operation, 0 when none failed. A folder gives EISDIR.
    int LastError() const { return m_nLastError; }
    // True when the last OpenForReading refused the path because it names no regular file (a folder,
    // FIFO, device or socket).
    bool WasNotRegularFile() const { return m_bNotRegularFile; }

    // The open descriptor, for mapping the file; -1 when closed. The file keeps owning it.
    int Descriptor() const { return m_nFd; }
    // Hands the open descriptor to a reader that takes ownership of it (libzip); -1 when closed. Close
    // it with CloseDescriptor (output_file.h) when the reader does not take it.
    int ReleaseDescriptor();

private:
    // hands a file it wrote over for reading
    friend class COutputFile;
    int m_nFd = -1;
    int m_nLastError = 0;
    bool m_bNotRegularFile = false;
};
