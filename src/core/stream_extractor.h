// SPDX-License-Identifier: MIT
// Stream extraction: one output file per file entry of an uncompressed payload, written from the
// file streams in order.
#pragma once

#include <vector>

class CProtector;
struct CRunFile;
struct CRunInputs;
class CWindowPort;

class CStreamExtractor {
public:
    // files receives what becomes of each file entry, in the payload's order.
    CStreamExtractor(const CRunInputs& run, std::vector<CRunFile>& files) : m_run(run), m_files(files) {}

    // Writes the files into the target folder, unprotecting each chunk with pProtector when there is
    // one and posting progress to pWindow. 1 when every file was read (some may be damaged: see
    // CDamageCheck), else 0 after a report.
    int Run(CProtector* pProtector, CWindowPort* pWindow);

private:
    const CRunInputs& m_run;
    std::vector<CRunFile>& m_files;
};
