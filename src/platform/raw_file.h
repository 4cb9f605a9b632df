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

    // Opens path (in the file system's encoding) for reading; false when it cannot be opened.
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

    // The device and file numbers of the open file; false when they cannot be had.
    bool Identity(uint64_t& nDevice, uint64_t& nFile) const;

    // errno of the last failing operation, 0 when none failed.
    int LastError() const { return m_nLastError; }

private:
    int m_nFd = -1;
    int m_nLastError = 0;
};
