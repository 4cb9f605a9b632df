// SPDX-License-Identifier: MIT
// The streams unquelm-cli reads and writes through: stream files (see stream_file.h) with their
// failures kept. A report written to a full disk or a closed pipe must end the command with an error,
// and a password or list that cannot be read must not pass for an empty one; the standard library's
// streams say neither why nor, for input, whether a read failed at all. Input waits for data in short
// slices, so that a stop request is seen while a producer stalls.
#pragma once

#include "stream_file.h"

#include <iosfwd>
#include <streambuf>
#include <string>
#include <vector>

class CStreamInput : public std::streambuf {
public:
    // Reads nothing until a file is opened.
    CStreamInput();
    // Reads the standard stream, which stays open afterwards.
    explicit CStreamInput(EStandardStream eStream);
    ~CStreamInput() override;
    CStreamInput(const CStreamInput&) = delete;
    CStreamInput& operator=(const CStreamInput&) = delete;

    // Opens the file for reading, owning it; a FIFO is opened without waiting for its writer. False with
    // errno in nError (EISDIR for a folder).
    bool Open(const std::string& strPath, int& nError);
    // errno of the read that failed; 0 when none did.
    int Error() const { return m_nError; }

protected:
    int_type underflow() override;
    std::streamsize xsgetn(char* pOut, std::streamsize nCount) override;

private:
    CStreamFile m_file;
    int m_nError = 0;
    std::vector<char> m_buffer;
};

class CStreamOutput : public std::streambuf {
public:
    // Writes to the standard stream, which stays open afterwards.
    explicit CStreamOutput(EStandardStream eStream);
    ~CStreamOutput() override;
    CStreamOutput(const CStreamOutput&) = delete;
    CStreamOutput& operator=(const CStreamOutput&) = delete;

    // errno of the write that failed; 0 when none did.
    int Error() const { return m_nError; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool WriteOut();

    CStreamFile m_file;
    int m_nError = 0;
    std::vector<char> m_buffer;
};

// errno of the failed read of in when it reads a stream file; 0 when none failed or it reads none.
int ReadErrorOf(const std::istream& in);
// Flushes out and says why it failed: empty when all was written, else the reason ("No space left on
// device"; a stream over no stream file gives a generic one).
std::string WriteFailureOf(std::ostream& out);
