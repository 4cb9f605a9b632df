// SPDX-License-Identifier: MIT
// Unpacking one zip entry into the target folder: only files are made, each below the target and
// never through a link, with no more and no fewer bytes than the entry declares.
#pragma once

#include "quelm_project.h"
#include "run_error.h"

#include <zip.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CFolder;
class COutputNames;
class CRawFile;
class CRunOutput;

// What became of one entry: its record when it names a file, and its failure.
struct SEntryResult {
    bool bRecorded = false;
    CRunFile file;
    CRunError error;
};

class CZipUnpacker {
public:
    // waitTurn, when given, is asked before an entry's file is put in place: it waits until every
    // earlier entry is done and says whether the run still goes on.
    using WaitTurn = std::function<bool(zip_uint64_t nIndex)>;

    // Unpacks the entries of the reader pZip for run, never replacing carrier; stored names without the
    // UTF-8 flag are in the code page nCodePage.
    CZipUnpacker(zip_t* pZip, const CRunInputs& run, const CRawFile& carrier, int nCodePage, WaitTurn waitTurn = {})
        : m_pZip(pZip), m_run(run), m_carrier(carrier), m_nCodePage(nCodePage), m_waitTurn(std::move(waitTurn)) {}

    // Unpacks entry nIndex into result, as the path parts outputParts below the target (see OutputParts);
    // false on a reader or write failure, described in its error.
    bool Unpack(zip_uint64_t nIndex, const std::vector<std::string>& outputParts, SEntryResult& result);

    // The path parts below the target that entry nIndex of pZip would be written to, as names resolves
    // them, asked in the archive's order; empty when its name splits into none.
    static std::vector<std::string> OutputParts(zip_t* pZip, zip_uint64_t nIndex, int nCodePage, COutputNames& names);

private:
    // Opens the folder the file of the name parts goes into, making its folders below the target, and
    // extends strShown by them. False with error set on a failure, false with no error when the entry
    // is to be skipped. A run that only tests makes no folder.
    bool OpenEntryFolder(const std::vector<std::string>& parts, CFolder& folder, std::string& strShown,
                         CRunError& error);
    // Copies the entry to the output: never more bytes than it declares, and all of them.
    bool CopyEntry(zip_file_t* pEntry, int64_t nDeclared, CRunOutput& output, const std::string& strShown,
                   CRunError& error);

    zip_t* m_pZip;
    const CRunInputs& m_run;
    const CRawFile& m_carrier;
    const int m_nCodePage;
    WaitTurn m_waitTurn;
    unsigned char m_aBuffer[65536];
};
