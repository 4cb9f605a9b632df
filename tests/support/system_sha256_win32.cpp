// SPDX-License-Identifier: MIT
#include "system_sha256.h"

#include "payload_writer.h"

#include <windows.h>

#include <bcrypt.h>

#include <memory>

namespace {

// Deleters for unique_ptr, so that the provider and the hash are released on every early return
// below.
struct SAlgorithmCloser {
    void operator()(void* h) const { ::BCryptCloseAlgorithmProvider(h, 0); }
};
struct SHashDestroyer {
    void operator()(void* h) const { ::BCryptDestroyHash(h); }
};

} // namespace

std::string SystemSha256OfFile(const std::string& strPath) {
    const std::string strBytes = ReadFileBytes(strPath);
    BCRYPT_ALG_HANDLE hAlgorithm = nullptr;
    if (!BCRYPT_SUCCESS(::BCryptOpenAlgorithmProvider(&hAlgorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0)))
        return {};
    std::unique_ptr<void, SAlgorithmCloser> algorithm(hAlgorithm);
    BCRYPT_HASH_HANDLE hHash = nullptr;
    if (!BCRYPT_SUCCESS(::BCryptCreateHash(hAlgorithm, &hHash, nullptr, 0, nullptr, 0, 0)))
        return {};
    // Declared after the provider, so the hash is destroyed first, before the provider it was made
    // from is closed.
    std::unique_ptr<void, SHashDestroyer> hash(hHash);
    unsigned char aDigest[32];
    // A copy, because BCryptHashData takes a non-const pointer to the bytes.
    std::string strData = strBytes;
    if (!BCRYPT_SUCCESS(
            ::BCryptHashData(hHash, reinterpret_cast<PUCHAR>(strData.data()), static_cast<ULONG>(strData.size()), 0)) ||
        !BCRYPT_SUCCESS(::BCryptFinishHash(hHash, aDigest, sizeof aDigest, 0)))
        return {};
    static const char g_szHex[] = "0123456789abcdef";
    std::string strHex;
    // Each digest byte becomes two digits, high nibble first: 0xA5 gives "a5", 32 bytes give 64
    // characters.
    for (unsigned char c : aDigest) {
        strHex += g_szHex[c >> 4];
        strHex += g_szHex[c & 15];
    }
    return strHex;
}
