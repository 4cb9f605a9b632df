// SPDX-License-Identifier: MIT
// A file read or written from start to end as a stream: a standard stream, a pipe, a FIFO or a file
// named by its path. A read waits for data only as long as it is told, so that the reader can look at
// a stop request while a producer stalls. What the object opened is closed when it goes away; a
// standard stream stays open. Failures are errno values (see system_error.h).
#pragma once

#include "native_handle.h"

#include <cstddef>
#include <string>

enum class EStandardStream { Input, Output, Error };

// What a read brought: bytes, the end of the stream, nothing yet (the wait ran out, or a signal broke
// it), or a failure.
enum class EStreamRead { Data, End, Waiting, Failed };

class CStreamFile {
public:
    CStreamFile() = default;
    // The standard stream, not owned.
    explicit CStreamFile(EStandardStream eStream);
    ~CStreamFile();
    CStreamFile(const CStreamFile&) = delete;
    CStreamFile& operator=(const CStreamFile&) = delete;

    // Opens strPath (UTF-8) for reading, owning it; a FIFO is opened without waiting for its writer
    // (the reads wait). False with errno in LastError() (EISDIR for a folder); what was open stays.
    bool OpenForReading(const std::string& strPath);
    bool IsOpen() const { return m_hFile != g_hNoHandle; }

    // Reads up to nCount bytes into pBuffer, waiting at most nWaitMs milliseconds for the first to
    // arrive (-1: as long as it takes); nRead gets how many came.
    EStreamRead Read(void* pBuffer, size_t nCount, int nWaitMs, size_t& nRead);
    // Writes all nCount bytes; false when a write fails (EIO when the system takes no byte).
    bool Write(const void* pData, size_t nCount);

    // errno of the last failing operation, 0 when none failed.
    int LastError() const { return m_nLastError; }

private:
    void Close();
    // The system's side (stream_file_posix.cpp, stream_file_win32.cpp). Opens strPath for reading as
    // OpenForReading says: the handle, or g_hNoHandle with errno in nError.
    static NativeHandle OpenHandleForReading(const std::string& strPath, int& nError);
    // Read, for a stream that is open.
    EStreamRead WaitAndRead(void* pBuffer, size_t nCount, int nWaitMs, size_t& nRead);

    NativeHandle m_hFile = g_hNoHandle;
    bool m_bOwned = false;
    int m_nLastError = 0;
};

// Opens a closed standard stream on the null device the wrong way round (standard input for writing,
// the others for reading): every read of a closed input and write of a closed output then fails,
// instead of reading nothing or of a file opened later taking the stream's place and receiving the
// report. Called first thing, before any file is opened.
void OccupyClosedStandardStreams();
