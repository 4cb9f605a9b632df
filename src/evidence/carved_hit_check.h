// SPDX-License-Identifier: MIT
// Checks a trailer signature found by carving backwards, and finds the carrier it ends: the payload
// size must point at a header that parses, and the file streams after the header must walk, chunk
// length by chunk length, exactly to the trailer. A hit that fails is no payload. The carrier's image
// starts where the format's own signature is found before the payload (a PNG whose chunks walk to the
// payload, a BMP whose stated length reaches it, a JPEG, GIF or TIFF start on a sector boundary);
// without one, the carrier is the payload alone.
#pragma once

#include <cstdint>

class CEvidenceImage;

struct SCarvedCarrier {
    int64_t nStart = 0;        // the carrier's first byte in the raw stream
    int64_t nPayloadStart = 0; // the payload header's first byte
    int64_t nEnd = 0;          // one past the trailer's last byte
};

// nSignature: where the trailer's signature starts in image's raw stream. False when the hit fails a
// check.
bool CheckCarvedHit(const CEvidenceImage& image, int64_t nSignature, SCarvedCarrier& carrier);

// How far before the payload the image's start is looked for.
inline constexpr int64_t g_nCarrierStartReach = int64_t{64} << 20;
