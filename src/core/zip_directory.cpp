// SPDX-License-Identifier: MIT
#include "zip_directory.h"

#include "raw_file.h"

#include <algorithm>
#include <utility>

namespace {

constexpr size_t g_nEndRecordSize = 22;
constexpr size_t g_nMaxCommentSize = 65535;
constexpr size_t g_nZip64LocatorSize = 20;
constexpr size_t g_nZip64EndRecordSize = 56;
constexpr size_t g_nCentralRecordSize = 46;
constexpr size_t g_nLocalHeaderSize = 30;
constexpr uint16_t g_nZip64ExtraId = 0x0001;
constexpr uint32_t g_nNoValue32 = 0xFFFFFFFF;

uint16_t Get16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t Get32(const unsigned char* p) {
    return static_cast<uint32_t>(Get16(p)) | static_cast<uint32_t>(Get16(p + 2)) << 16;
}

uint64_t Get64(const unsigned char* p) {
    return static_cast<uint64_t>(Get32(p)) | static_cast<uint64_t>(Get32(p + 4)) << 32;
}

bool HasSignature(const unsigned char* p, char cThird, char cFourth) {
    return p[0] == 'P' && p[1] == 'K' && p[2] == static_cast<unsigned char>(cThird) &&
           p[3] == static_cast<unsigned char>(cFourth);
}

// Reads exactly nCount bytes at nOffset without moving the file's position; an offset beyond the
// signed range turns negative here, and the file refuses it.
bool ReadAt(CRawFile& file, uint64_t nOffset, void* pBuffer, size_t nCount) {
    return file.ReadAt(static_cast<int64_t>(nOffset), pBuffer, nCount) == static_cast<int64_t>(nCount);
}

// Bytes of a file read a window at a time, for reads at rising offsets.
class CReadWindow {
public:
    explicit CReadWindow(CRawFile& file) : m_file(file) {}

    // The nCount bytes at nOffset (at most the window's size), or nullptr when the file ends before.
    const unsigned char* Bytes(uint64_t nOffset, size_t nCount) {
        if (nOffset < m_nStart || nOffset - m_nStart + nCount > m_nLength) {
            m_nStart = nOffset;
            m_nLength = 0;
            const int64_t nRead = m_file.ReadAt(static_cast<int64_t>(nOffset), m_aBuffer, sizeof m_aBuffer);
            if (nRead < static_cast<int64_t>(nCount))
                return nullptr;
            m_nLength = static_cast<size_t>(nRead);
        }
        return m_aBuffer + (nOffset - m_nStart);
    }

private:
    CRawFile& m_file;
    uint64_t m_nStart = 0;
    size_t m_nLength = 0;
    unsigned char m_aBuffer[8192];
};

uint64_t AddSaturating(uint64_t a, uint64_t b) {
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

// Takes the values a record marks as 0xFFFFFFFF from its zip64 extra field, in the field's order;
// false when they are marked but not there.
bool ApplyZip64Extra(const unsigned char* pExtra, size_t nExtra, uint32_t nSize32, uint32_t nCompressed32,
                     uint32_t nOffset32, CZipDirectory::SRecord& record) {
    bool bNeedSize = nSize32 == g_nNoValue32;
    bool bNeedCompressed = nCompressed32 == g_nNoValue32;
    bool bNeedOffset = nOffset32 == g_nNoValue32;
    if (!bNeedSize && !bNeedCompressed && !bNeedOffset)
        return true;
    for (size_t i = 0; i + 4 <= nExtra;) {
        uint16_t nId = Get16(pExtra + i);
        size_t nLength = Get16(pExtra + i + 2);
        if (i + 4 + nLength > nExtra)
            return false;
        if (nId == g_nZip64ExtraId) {
            const unsigned char* p = pExtra + i + 4;
            size_t nNeeded = 8 * (size_t{bNeedSize} + size_t{bNeedCompressed} + size_t{bNeedOffset});
            if (nLength < nNeeded)
                return false;
            if (bNeedSize)
                p += 8;
            if (bNeedCompressed) {
                record.nCompressedSize = Get64(p);
                p += 8;
            }
            if (bNeedOffset)
                record.nLocalOffset = Get64(p);
            return true;
        }
        i += 4 + nLength;
    }
    return false;
}

} // namespace

bool CZipDirectory::Read(CRawFile& file) {
    m_records.clear();
    m_nFileSize = file.Length();
    if (m_nFileSize < static_cast<int64_t>(g_nEndRecordSize))
        return false;
    size_t nTail =
        static_cast<size_t>(std::min<int64_t>(m_nFileSize, g_nEndRecordSize + g_nMaxCommentSize + g_nZip64LocatorSize));
    std::string strTail(nTail, '\0');
    if (!ReadAt(file, static_cast<uint64_t>(m_nFileSize) - nTail, strTail.data(), nTail))
        return false;
    // the first end record that fits its directory, searching forward as libzip does; only that one's
    // directory is read, so a tail full of signatures costs no more than one directory
    const auto* pTail = reinterpret_cast<const unsigned char*>(strTail.data());
    for (size_t i = 0; i + g_nEndRecordSize <= nTail; ++i) {
        if (!HasSignature(pTail + i, 5, 6))
            continue;
        EEndRecord eEnd = ReadDirectoryAt(file, strTail, i);
        if (eEnd != EEndRecord::NoFit)
            return eEnd == EEndRecord::Read;
    }
    return false;
}

CZipDirectory::EEndRecord CZipDirectory::ReadDirectoryAt(CRawFile& file, const std::string& strTail, size_t nEnd) {
    const auto* p = reinterpret_cast<const unsigned char*>(strTail.data()) + nEnd;
    uint64_t nEndOffset = static_cast<uint64_t>(m_nFileSize) - strTail.size() + nEnd;
    uint64_t nEntries = Get16(p + 10);
    uint64_t nSize = Get32(p + 12);
    uint64_t nOffset = Get32(p + 16);
    // one disk only
    if (Get16(p + 4) != 0 || Get16(p + 6) != 0 || Get16(p + 8) != nEntries)
        return EEndRecord::NoFit;
    // the directory ends where the end records start
    uint64_t nDirectoryEnd = nEndOffset;
    if (nEnd >= g_nZip64LocatorSize && HasSignature(p - g_nZip64LocatorSize, 6, 7)) {
        const unsigned char* pLocator = p - g_nZip64LocatorSize;
        uint64_t nRecordOffset = Get64(pLocator + 8);
        unsigned char aRecord[g_nZip64EndRecordSize];
        if (nRecordOffset > nEndOffset - g_nZip64LocatorSize - g_nZip64EndRecordSize ||
            !ReadAt(file, nRecordOffset, aRecord, sizeof aRecord) || !HasSignature(aRecord, 6, 6))
            return EEndRecord::NoFit;
        if (Get32(aRecord + 16) != 0 || Get32(aRecord + 20) != 0 || Get64(aRecord + 24) != Get64(aRecord + 32))
            return EEndRecord::NoFit;
        nEntries = Get64(aRecord + 32);
        nSize = Get64(aRecord + 40);
        nOffset = Get64(aRecord + 48);
        nDirectoryEnd = nRecordOffset;
    }
    if (nOffset > nDirectoryEnd || nSize != nDirectoryEnd - nOffset)
        return EEndRecord::NoFit;
    if (nEntries > nSize / g_nCentralRecordSize)
        return EEndRecord::NoFit;

    m_nDirectoryOffset = nOffset;
    std::string strDirectory(nSize, '\0');
    if (!ReadAt(file, nOffset, strDirectory.data(), nSize))
        return EEndRecord::Damaged;
    const auto* pDirectory = reinterpret_cast<const unsigned char*>(strDirectory.data());
    std::vector<SRecord> records;
    records.reserve(nEntries);
    size_t nAt = 0;
    bool bDamaged = false;
    for (uint64_t i = 0; i < nEntries && !bDamaged; ++i) {
        const unsigned char* pRecord = pDirectory + nAt;
        if (nSize - nAt < g_nCentralRecordSize || !HasSignature(pRecord, 1, 2)) {
            bDamaged = true;
            break;
        }
        size_t nName = Get16(pRecord + 28);
        size_t nExtra = Get16(pRecord + 30);
        size_t nComment = Get16(pRecord + 32);
        size_t nRecordSize = g_nCentralRecordSize + nName + nExtra + nComment;
        if (nSize - nAt < nRecordSize) {
            bDamaged = true;
            break;
        }
        SRecord& record = records.emplace_back();
        record.nCrc = Get32(pRecord + 16);
        record.nCompressedSize = Get32(pRecord + 20);
        record.nLocalOffset = Get32(pRecord + 42);
        bDamaged = !ApplyZip64Extra(pRecord + g_nCentralRecordSize + nName, nExtra, Get32(pRecord + 24),
                                    Get32(pRecord + 20), Get32(pRecord + 42), record);
        nAt += nRecordSize;
    }
    if (bDamaged || nAt != nSize)
        return EEndRecord::Damaged;
    m_records = std::move(records);
    return EEndRecord::Read;
}

bool CZipDirectory::SpansAreSeparate(CRawFile& file) const {
    // the local headers are read in file order through one window, so that an archive of many small
    // entries costs a few reads rather than one per entry
    std::vector<const SRecord*> order;
    order.reserve(m_records.size());
    for (const SRecord& record : m_records)
        order.push_back(&record);
    std::sort(order.begin(), order.end(),
              [](const SRecord* a, const SRecord* b) { return a->nLocalOffset < b->nLocalOffset; });
    CReadWindow window(file);
    uint64_t nPreviousEnd = 0;
    for (const SRecord* pRecord : order) {
        const unsigned char* pHeader = window.Bytes(pRecord->nLocalOffset, g_nLocalHeaderSize);
        if (pHeader == nullptr || !HasSignature(pHeader, 3, 4))
            continue;
        uint64_t nEnd = AddSaturating(pRecord->nLocalOffset,
                                      g_nLocalHeaderSize + Get16(pHeader + 26) + uint64_t{Get16(pHeader + 28)});
        nEnd = AddSaturating(nEnd, pRecord->nCompressedSize);
        // spans in order of their starts overlap only where one starts before the one before it ends
        if (nEnd > m_nDirectoryOffset || pRecord->nLocalOffset < nPreviousEnd)
            return false;
        nPreviousEnd = nEnd;
    }
    return true;
}
