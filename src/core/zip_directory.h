// SPDX-License-Identifier: MIT
// Where a zip archive's entries lie: the central directory's records, read only for the offsets and
// sizes that say which bytes each entry takes. libzip gives no entry's local header offset, so the
// directory is read here, minimally and with every length checked against the file, to refuse
// archives whose entries share bytes (many directory records pointing at one compressed entry turn a
// small archive into an unbounded amount of output).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CRawFile;

class CZipDirectory {
public:
    struct SRecord {
        uint64_t nLocalOffset = 0;
        uint64_t nCompressedSize = 0;
        uint32_t nCrc = 0;
    };

    // Reads the end record and the central directory of the archive open in file, by offset (the
    // file's position is left as it is). False when they cannot be read as a whole.
    bool Read(CRawFile& file);

    // True when each entry's local span (header, name, extra field and compressed data, as the local
    // header gives them) ends before the central directory starts and no two spans overlap. A local
    // header that cannot be read is left to the zip reader, which refuses that entry when it opens it.
    bool SpansAreSeparate(CRawFile& file) const;

    const std::vector<SRecord>& Records() const { return m_records; }

private:
    enum class EEndRecord {
        NoFit,   // the end record does not fit a directory: the search goes on
        Damaged, // it fits one that cannot be read
        Read,
    };
    // Reads the directory of the end record found at nEnd in strTail, the file's last bytes.
    EEndRecord ReadDirectoryAt(CRawFile& file, const std::string& strTail, size_t nEnd);

    int64_t m_nFileSize = 0;
    uint64_t m_nDirectoryOffset = 0;
    std::vector<SRecord> m_records;
};
