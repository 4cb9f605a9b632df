// SPDX-License-Identifier: MIT
// The streams unquelm-cli reads and writes through: file descriptors with their failures kept. A report
// written to a full disk or a closed pipe must end the command with an error, and a password or list
// that cannot be read must not pass for an empty one; the standard library's streams say neither why
// nor, for input, whether a read failed at all. Input waits for data in short slices, so that a stop
// request is seen while a producer stalls.
#pragma once

#include <iosfwd>
#include <streambuf>
#include <string>
#include <vector>

class CDescriptorInput : public std::streambuf {
public:
    // Reads the descriptor nFd, which stays open afterwards; -1 for none (opened later).
    explicit CDescriptorInput(int nFd = -1);
    ~CDescriptorInput() override;
    CDescriptorInput(const CDescriptorInput&) = delete;
    CDescriptorInput& operator=(const CDescriptorInput&) = delete;

    // Opens the file for reading, owning it; a FIFO is opened without waiting for its writer. False with
    // errno in nError (EISDIR for a folder).
    bool Open(const std::string& strPath, int& nError);
    // errno of the read that failed; 0 when none did.
    int Error() const { return m_nError; }

protected:
    int_type underflow() override;
    std::streamsize xsgetn(char* pOut, std::streamsize nCount) override;

private:
    int m_nFd;
    bool m_bOwned = false;
    int m_nError = 0;
    std::vector<char> m_buffer;
};

class CDescriptorOutput : public std::streambuf {
public:
    // Writes to the descriptor nFd, which stays open afterwards.
    explicit CDescriptorOutput(int nFd);
    ~CDescriptorOutput() override;
    CDescriptorOutput(const CDescriptorOutput&) = delete;
    CDescriptorOutput& operator=(const CDescriptorOutput&) = delete;

    // errno of the write that failed; 0 when none did.
    int Error() const { return m_nError; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool WriteOut();

    int m_nFd;
    int m_nError = 0;
    std::vector<char> m_buffer;
};

// errno of the failed read of in when it reads a descriptor; 0 when none failed or it reads no descriptor.
int ReadErrorOf(const std::istream& in);
// Flushes out and says why it failed: empty when all was written, else the reason ("No space left on
// device"; a stream over no descriptor gives a generic one).
std::string WriteFailureOf(std::ostream& out);

// Opens a closed standard descriptor (0, 1, 2) on /dev/null the wrong way round (standard input for
// writing, the others for reading): every read of a closed input and write of a closed output then
// fails, instead of reading nothing or of a file opened later taking the descriptor's number and
// receiving the report.
void OccupyClosedStandardDescriptors();
