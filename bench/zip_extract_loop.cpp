// SPDX-License-Identifier: MIT
// The bare libzip loop that the zip row of bench/compare.sh compares with: every entry of an archive
// inflated and written into a folder under its stored name, one after the other, on one core.
//
//   zip_extract_loop ARCHIVE DIR
#include "zip_handles.h"

#include <zip.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

struct SFileCloser {
    void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zip_extract_loop ARCHIVE DIR\n");
        return 2;
    }
    int nError = 0;
    CZipArchive pZip(zip_open(argv[1], ZIP_RDONLY, &nError));
    if (!pZip) {
        std::fprintf(stderr, "cannot open %s (libzip error %d)\n", argv[1], nError);
        return 1;
    }
    std::vector<char> buffer(std::size_t{1} << 20);
    const zip_int64_t nEntries = zip_get_num_entries(pZip.get(), 0);
    for (zip_int64_t i = 0; i < nEntries; ++i) {
        const auto nIndex = static_cast<zip_uint64_t>(i);
        const std::string strPath = std::string(argv[2]) + "/" + zip_get_name(pZip.get(), nIndex, 0);
        CZipEntryFile pEntry(zip_fopen_index(pZip.get(), nIndex, 0));
        std::unique_ptr<std::FILE, SFileCloser> pOut(std::fopen(strPath.c_str(), "wb"));
        if (!pEntry || !pOut) {
            std::fprintf(stderr, "cannot extract %s\n", strPath.c_str());
            return 1;
        }
        zip_int64_t nRead = 0;
        while ((nRead = zip_fread(pEntry.get(), buffer.data(), buffer.size())) > 0) {
            if (std::fwrite(buffer.data(), 1, static_cast<std::size_t>(nRead), pOut.get()) !=
                static_cast<std::size_t>(nRead)) {
                std::fprintf(stderr, "cannot write %s\n", strPath.c_str());
                return 1;
            }
        }
        if (nRead < 0) {
            std::fprintf(stderr, "cannot inflate %s\n", strPath.c_str());
            return 1;
        }
    }
    return 0;
}
