// SPDX-License-Identifier: MIT
// The libzip handles of a zip extraction, each owned by a unique_ptr that closes it with libzip's own
// function, on every path.
#pragma once

#include <zip.h>

#include <memory>

struct SZipCloser {
    void operator()(zip_t* pZip) const { zip_discard(pZip); }
};
struct SZipFileCloser {
    void operator()(zip_file_t* pFile) const { zip_fclose(pFile); }
};
using CZipArchive = std::unique_ptr<zip_t, SZipCloser>;
using CZipEntryFile = std::unique_ptr<zip_file_t, SZipFileCloser>;
