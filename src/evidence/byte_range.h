// SPDX-License-Identifier: MIT
// A range of bytes of the evidence's raw stream, and lists of them in order.
#pragma once

#include <cstdint>
#include <vector>

struct SByteRange {
    int64_t nStart = 0;
    int64_t nEnd = 0; // one past the last byte

    int64_t Length() const { return nEnd - nStart; }
    bool Holds(int64_t nOffset) const { return nOffset >= nStart && nOffset < nEnd; }
};

// Appends [nStart, nEnd) to ranges, joining it to the last range when the two touch.
void AppendRange(std::vector<SByteRange>& ranges, int64_t nStart, int64_t nEnd);
// True when one of the ranges (sorted, not overlapping) holds nOffset.
bool RangesHold(const std::vector<SByteRange>& ranges, int64_t nOffset);
// Sorts the ranges and joins those that overlap or touch.
void NormaliseRanges(std::vector<SByteRange>& ranges);
