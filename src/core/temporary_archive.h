// SPDX-License-Identifier: MIT
// The temporary archive of a compressed extraction, into which the zip archive of the payload is
// copied before it is unpacked. It holds decrypted data: it loses its name as soon as it is open, so
// nothing of it is left on disk however the process ends, even by a signal that cannot be caught. Its
// chunks are written as a run's outputs are, but it is always written, and never hashed.
#pragma once

#include "run_output.h"

#include <string>

class CRawFile;

class CTemporaryArchive {
public:
    CTemporaryArchive();

    // Makes the archive in strFolder, under a name made by CQuelmProject::MakeTempName; false with the
    // system's reason in File().LastError().
    bool Create(const std::string& strFolder);
    // Hands the archive, written in full, to reader; false with the reason in File().LastError().
    bool OpenForReading(CRawFile& reader);

    CRunOutput& Output() { return m_output; }
    COutputFile& File() { return m_output.File(); }
    // The name it was made under, for messages.
    const std::string& Path() const { return m_strPath; }

private:
    CRunOutput m_output;
    std::string m_strPath;
};
