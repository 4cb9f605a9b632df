// SPDX-License-Identifier: MIT
// Facts of the payload layout that the reader and the extraction share.
#pragma once

#include <cstdint>

class CCarrierSource;

// "RT5093", compared without regard to letter case.
inline constexpr char g_szPayloadSignature[] = "RT5093";
inline constexpr int g_nTrailerSize = 11;
inline constexpr int g_nSignatureSize = 6;
// The smallest header: length, mode, compressed flag, verifier length, file count.
inline constexpr uint32_t g_nMinHeaderLength = 10;
// A carrier image of this length or less holds no payload.
inline constexpr int64_t g_nMaxLengthWithoutPayload = 20;

// Four bytes, most significant first, as a 32-bit pattern in a signed integer.
int32_t ReadBE32(const unsigned char* pBytes);
uint16_t ReadBE16(const unsigned char* pBytes);

// Reads the trailer of a carrier of length nFileLength and returns the payload size B, or -1 when
// the file has no trailer or B is impossible (negative, or not less than the file length). When the
// signature was found, pStored (when given) receives B as stored, even an impossible one.
int64_t ReadPayloadSize(CCarrierSource& source, int64_t nFileLength, int32_t* pStored = nullptr);

// The 12-character text that the hiding tool encrypts with the user's password into the password
// verifier of every protected payload; the run proves a password by decrypting it back.
inline constexpr char g_szVerifierText[] = "QuelmVerify!";
static_assert(sizeof g_szVerifierText == 13, "the verifier text has 12 characters");
