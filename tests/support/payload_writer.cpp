// SPDX-License-Identifier: MIT
#include "payload_writer.h"

#include "payload_layout.h"
#include "protector.h"
#include "test_paths.h"

#include <zip.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

// The Unix mode of a symbolic link with every permission, as zip archives keep it in an entry's
// external attributes
constexpr zip_uint32_t g_nUnixSymlinkMode = 0120777;

void PutBE32(std::string& strOut, uint32_t n) {
    strOut += static_cast<char>(n >> 24);
    strOut += static_cast<char>(n >> 16);
    strOut += static_cast<char>(n >> 8);
    strOut += static_cast<char>(n);
}

void PutBE16(std::string& strOut, uint16_t n) {
    strOut += static_cast<char>(n >> 8);
    strOut += static_cast<char>(n);
}

} // namespace

CPayloadWriter::CPayloadWriter(std::string strImage) : m_strImage(std::move(strImage)) {}

CPayloadWriter CPayloadWriter::FromImageFile(const std::string& strPath) {
    return CPayloadWriter(ReadFileBytes(strPath));
}

CPayloadWriter& CPayloadWriter::SetMode(uint8_t nMode) {
    m_nMode = nMode;
    return *this;
}

CPayloadWriter& CPayloadWriter::SetCompressedFlag(uint8_t nFlag) {
    m_nCompressedFlag = nFlag;
    return *this;
}

CPayloadWriter& CPayloadWriter::SetProtector(CProtector* pProtector, std::string strPassword) {
    m_pProtector = pProtector;
    m_strPassword = std::move(strPassword);
    return *this;
}

CPayloadWriter& CPayloadWriter::SetVerifier(std::string strVerifier) {
    m_strVerifier = std::move(strVerifier);
    return *this;
}

CPayloadWriter& CPayloadWriter::SetChunkSizes(std::vector<std::size_t> chunkSizes) {
    m_chunkSizes = std::move(chunkSizes);
    return *this;
}

CPayloadWriter& CPayloadWriter::AddFile(std::string strName, std::string strData) {
    return AddFile(SPayloadFile{std::move(strName), std::move(strData), std::nullopt, std::nullopt});
}

CPayloadWriter& CPayloadWriter::AddFile(SPayloadFile file) {
    m_files.push_back(std::move(file));
    return *this;
}

CPayloadWriter& CPayloadWriter::SetZipStream(std::optional<std::string> strZip) {
    m_bZipStream = true;
    if (m_nCompressedFlag == 0)
        m_nCompressedFlag = 1;
    m_strZip = std::move(strZip);
    return *this;
}

std::string CPayloadWriter::BuildStream(std::size_t nStream, const std::string& strData) const {
    std::vector<std::string> chunks;
    std::size_t nOffset = 0;
    std::size_t nSizeIndex = 0;
    while (nOffset < strData.size()) {
        std::size_t nSize = strData.size() - nOffset;
        if (!m_chunkSizes.empty()) {
            nSize = std::min(nSize, m_chunkSizes[std::min(nSizeIndex, m_chunkSizes.size() - 1)]);
            ++nSizeIndex;
        }
        chunks.push_back(strData.substr(nOffset, nSize));
        nOffset += nSize;
    }
    std::string strStream;
    PutBE16(strStream, m_damage.nChunkCount.value_or(static_cast<uint16_t>(chunks.size())));
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        std::string strChunk = chunks[i];
        if (m_pProtector != nullptr) {
            int32_t nOut = 0;
            unsigned char* pOut =
                m_pProtector->EncryptBuffer(reinterpret_cast<const unsigned char*>(strChunk.data()),
                                            static_cast<int32_t>(strChunk.size()), m_strPassword, nOut);
            if (pOut == nullptr)
                throw std::runtime_error("the provider could not encrypt a chunk");
            strChunk.assign(reinterpret_cast<const char*>(pOut), static_cast<std::size_t>(nOut));
            delete[] pOut;
        }
        auto it = m_damage.chunkLengths.find({nStream, i});
        PutBE32(strStream, it != m_damage.chunkLengths.end() ? static_cast<uint32_t>(it->second)
                                                             : static_cast<uint32_t>(strChunk.size()));
        strStream += strChunk;
    }
    return strStream;
}

std::string CPayloadWriter::BuildPayload() const {
    std::string strVerifier;
    if (m_strVerifier)
        strVerifier = *m_strVerifier;
    else if (m_pProtector != nullptr)
        strVerifier = m_pProtector->EncryptTextToHex(g_szVerifierText, m_strPassword);

    std::string strEntries;
    for (const auto& file : m_files) {
        uint8_t nNameField = file.nNameFieldLength.value_or(static_cast<uint8_t>(file.strName.size() + 1));
        strEntries += static_cast<char>(nNameField);
        strEntries += file.strName;
        strEntries += '\0';
        PutBE32(strEntries, static_cast<uint32_t>(file.nSizeField.value_or(static_cast<int32_t>(file.strData.size()))));
    }

    std::string strHeaderBody;
    strHeaderBody += static_cast<char>(m_nMode);
    strHeaderBody += static_cast<char>(m_nCompressedFlag);
    PutBE16(strHeaderBody, m_damage.nVerifierFieldLength.value_or(static_cast<uint16_t>(strVerifier.size() + 1)));
    strHeaderBody += strVerifier;
    strHeaderBody += '\0';
    PutBE16(strHeaderBody, m_damage.nFileCount.value_or(static_cast<uint16_t>(m_files.size())));
    strHeaderBody += strEntries;
    strHeaderBody.append(m_damage.nHeaderPadding, '\0');

    std::string strPayload;
    PutBE32(strPayload, m_damage.nHeaderLength.value_or(static_cast<uint32_t>(strHeaderBody.size() + 4)));
    strPayload += strHeaderBody;

    std::string strStreams;
    if (m_bZipStream) {
        std::string strZip;
        if (m_strZip) {
            strZip = *m_strZip;
        } else {
            std::vector<SZipEntry> entries;
            for (const auto& file : m_files)
                entries.push_back({file.strName, file.strData, false});
            strZip = MakeZip(entries);
        }
        strStreams = BuildStream(0, strZip);
    } else {
        for (std::size_t i = 0; i < m_files.size(); ++i)
            strStreams += BuildStream(i, m_files[i].strData);
    }
    strStreams.resize(strStreams.size() - std::min(m_damage.nTruncate, strStreams.size()));
    strPayload += strStreams;

    std::string strSignature = m_damage.strSignature.value_or(g_szPayloadSignature);
    strSignature.resize(6, '\0');
    uint32_t nPayloadSize = m_damage.nPayloadSize.value_or(static_cast<uint32_t>(strPayload.size() + g_nTrailerSize));
    strPayload += strSignature;
    PutBE32(strPayload, nPayloadSize);
    strPayload += static_cast<char>(m_damage.nClosingByte.value_or(0));
    return strPayload;
}

std::string CPayloadWriter::Build() const {
    return m_strImage + BuildPayload();
}

void CPayloadWriter::WriteTo(const std::string& strPath) const {
    WriteFileBytes(strPath, Build());
}

std::string MakeZip(const std::vector<SZipEntry>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* pSource = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (pSource == nullptr)
        throw std::runtime_error("zip_source_buffer_create failed");
    zip_source_keep(pSource);
    zip_t* pZip = zip_open_from_source(pSource, ZIP_TRUNCATE, &error);
    if (pZip == nullptr) {
        zip_source_free(pSource);
        throw std::runtime_error("zip_open_from_source failed");
    }
    for (const auto& entry : entries) {
        zip_int64_t nIndex;
        if (!entry.strName.empty() && entry.strName.back() == '/') {
            nIndex = zip_dir_add(pZip, entry.strName.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            zip_source_t* pData = zip_source_buffer(pZip, entry.strData.data(), entry.strData.size(), 0);
            nIndex = zip_file_add(pZip, entry.strName.c_str(), pData, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            if (nIndex < 0) {
                zip_source_free(pData);
            } else if (entry.bSymlink) {
                zip_file_set_external_attributes(pZip, static_cast<zip_uint64_t>(nIndex), 0, ZIP_OPSYS_UNIX,
                                                 g_nUnixSymlinkMode << 16);
            } else {
                zip_set_file_compression(pZip, static_cast<zip_uint64_t>(nIndex), ZIP_CM_DEFLATE, 0);
            }
        }
        if (nIndex < 0) {
            zip_discard(pZip);
            zip_source_free(pSource);
            throw std::runtime_error(std::string("cannot add zip entry ") + entry.strName);
        }
    }
    if (zip_close(pZip) != 0) {
        zip_discard(pZip);
        zip_source_free(pSource);
        throw std::runtime_error("zip_close failed");
    }
    std::string strZip;
    zip_stat_t st;
    if (zip_source_stat(pSource, &st) == 0 && zip_source_open(pSource) == 0) {
        strZip.resize(st.size);
        zip_int64_t nRead = zip_source_read(pSource, strZip.data(), st.size);
        zip_source_close(pSource);
        strZip.resize(nRead < 0 ? 0 : static_cast<std::size_t>(nRead));
    }
    zip_source_free(pSource);
    return strZip;
}

std::string ReadFileBytes(const std::string& strPath) {
    std::ifstream in(PathOf(strPath), std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + strPath);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& strPath, const std::string& strBytes) {
    std::ofstream out(PathOf(strPath), std::ios::binary | std::ios::trunc);
    out.write(strBytes.data(), static_cast<std::streamsize>(strBytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + strPath);
}
