// SPDX-License-Identifier: MIT
// Builds carrier images for tests: an image's bytes followed by a payload made of a header, the file
// streams and the trailer, the way the hiding tool writes them. Every field can be broken on purpose.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CProtector;

struct SPayloadFile {
    std::string strName; // stored name bytes, in the ANSI code page
    std::string strData;
    std::optional<int32_t> nSizeField;       // the entry's size field; the data's length when absent
    std::optional<uint8_t> nNameFieldLength; // the entry's name field length m; name length + 1 when absent
};

// Fields to write wrong on purpose.
struct SPayloadDamage {
    std::optional<std::string> strSignature;                             // six bytes written instead of "RT5093"
    std::optional<uint32_t> nPayloadSize;                                // the trailer's B
    std::optional<uint8_t> nClosingByte;                                 // the trailer's last byte (default 0)
    std::optional<uint32_t> nHeaderLength;                               // the header's H
    std::optional<uint16_t> nVerifierFieldLength;                        // n
    std::optional<uint16_t> nFileCount;                                  // E
    std::size_t nHeaderPadding = 0;                                      // extra bytes after the entries, counted in H
    std::optional<uint16_t> nChunkCount;                                 // written as the chunk count of every stream
    std::map<std::pair<std::size_t, std::size_t>, int32_t> chunkLengths; // (stream, chunk) -> L written
    std::size_t nTruncate = 0; // bytes cut from the end of the streams, before the trailer
};

class CPayloadWriter {
public:
    explicit CPayloadWriter(std::string strImage = {});
    static CPayloadWriter FromImageFile(const std::string& strPath);

    // The mode byte, written as given (128-255 read back as negative modes).
    CPayloadWriter& SetMode(uint8_t nMode);
    CPayloadWriter& SetCompressedFlag(uint8_t nFlag);
    // Encrypts every chunk and the verifier with this provider and password; none leaves them as stored.
    CPayloadWriter& SetProtector(CProtector* pProtector, std::string strPassword);
    // The verifier text written into the header (hex of the verifier by default when a provider is set).
    CPayloadWriter& SetVerifier(std::string strVerifier);
    // Chunk sizes for splitting each stream: used in order, the last one repeating. Default: one chunk.
    CPayloadWriter& SetChunkSizes(std::vector<std::size_t> chunkSizes);
    CPayloadWriter& AddFile(std::string strName, std::string strData);
    CPayloadWriter& AddFile(SPayloadFile file);
    // Makes the payload compressed: the entries list the files, and the single stream holds a zip
    // archive of them made with libzip (or strZip when given).
    CPayloadWriter& SetZipStream(std::optional<std::string> strZip = std::nullopt);

    SPayloadDamage& Damage() { return m_damage; }

    std::string BuildPayload() const;
    std::string Build() const; // image + payload
    void WriteTo(const std::string& strPath) const;

    const std::string& Image() const { return m_strImage; }

private:
    std::string BuildStream(std::size_t nStream, const std::string& strData) const;

    std::string m_strImage;
    uint8_t m_nMode = 0;
    uint8_t m_nCompressedFlag = 0;
    CProtector* m_pProtector = nullptr;
    std::string m_strPassword;
    std::optional<std::string> m_strVerifier;
    std::vector<std::size_t> m_chunkSizes;
    std::vector<SPayloadFile> m_files;
    bool m_bZipStream = false;
    std::optional<std::string> m_strZip;
    SPayloadDamage m_damage;
};

struct SZipEntry {
    std::string strName; // as stored in the archive, '/' separating folders; ending in '/' for a folder
    std::string strData;
    bool bSymlink = false; // stored as a symbolic link whose target is strData
};

// A zip archive (deflate) made with libzip.
std::string MakeZip(const std::vector<SZipEntry>& entries);

// File helpers for tests.
std::string ReadFileBytes(const std::string& strPath);
void WriteFileBytes(const std::string& strPath, const std::string& strBytes);
