// SPDX-License-Identifier: MIT
// Walks every folder of one file system from its root, allocated and deleted names alike, and hands
// each regular file on. Every folder is entered once at most, so a folder that holds itself or one of
// its parents (a damaged or hostile file system) ends no walk in a loop.
#pragma once

#include "run_error.h"

#include <tsk/libtsk.h>

#include <functional>
#include <string>

class CEvidenceFileSystem;

struct SWalkedFile {
    TSK_FS_FILE* pFile = nullptr; // valid while it is visited
    std::string strPath;          // '/'-separated from the root ("/photos/a.png")
    bool bDeleted = false;        // its name, or a folder above it, is deleted
};

class CFileWalk {
public:
    // Visits a file; false stops the walk.
    using Visitor = std::function<bool(const SWalkedFile& file)>;
    // Learns of a folder that cannot be read; the walk goes on without it.
    using ErrorSink = std::function<void(const CRunError& error)>;

    CFileWalk(const CEvidenceFileSystem& fileSystem, std::string strEvidence)
        : m_fileSystem(fileSystem), m_strEvidence(std::move(strEvidence)) {}

    // False when the visitor stopped the walk.
    bool Run(const Visitor& visit, const ErrorSink& error);

private:
    const CEvidenceFileSystem& m_fileSystem;
    std::string m_strEvidence;
};
