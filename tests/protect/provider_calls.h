// SPDX-License-Identifier: MIT
// Calls a provider's buffer operations and takes ownership of what they return, so a test can look
// at the bytes, the reported length and the closing NUL in one place.
#pragma once

#include "protector.h"

#include <cstdint>
#include <memory>
#include <string>

struct SProviderBuffer {
    std::unique_ptr<unsigned char[]> pBuffer;
    int32_t nLength = 0;

    bool IsNull() const { return pBuffer == nullptr; }
    std::string Bytes() const {
        return IsNull() ? std::string() : std::string(reinterpret_cast<const char*>(pBuffer.get()), nLength);
    }
    bool EndsInNul() const { return !IsNull() && pBuffer[nLength] == '\0'; }
};

// The out-length holds this before every call, so a test sees that a failure resets it.
inline constexpr int32_t g_nStaleOutLength = 0x5EED;

inline const unsigned char* BytesOf(const std::string& str) {
    return reinterpret_cast<const unsigned char*>(str.data());
}

inline SProviderBuffer EncryptBytes(CProtector& provider, const std::string& strData, const std::string& strPassword) {
    SProviderBuffer result;
    result.nLength = g_nStaleOutLength;
    result.pBuffer.reset(
        provider.EncryptBuffer(BytesOf(strData), static_cast<int32_t>(strData.size()), strPassword, result.nLength));
    return result;
}

inline SProviderBuffer EncryptText(CProtector& provider, const std::string& strText, const std::string& strPassword) {
    SProviderBuffer result;
    result.nLength = g_nStaleOutLength;
    result.pBuffer.reset(provider.EncryptText(strText, strPassword, result.nLength));
    return result;
}

inline SProviderBuffer DecryptBytes(CProtector& provider, const std::string& strData, const std::string& strPassword) {
    SProviderBuffer result;
    result.nLength = g_nStaleOutLength;
    result.pBuffer.reset(
        provider.DecryptBuffer(BytesOf(strData), static_cast<int32_t>(strData.size()), strPassword, result.nLength));
    return result;
}

// Bytes with every value in turn, NULs included, starting at nSeed.
inline std::string PatternBytes(std::size_t nLength, unsigned nSeed = 0) {
    std::string str(nLength, '\0');
    for (std::size_t i = 0; i < nLength; ++i)
        str[i] = static_cast<char>((i * 151 + nSeed) & 0xFF);
    return str;
}
