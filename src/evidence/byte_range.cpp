// SPDX-License-Identifier: MIT
#include "byte_range.h"

#include <algorithm>

void AppendRange(std::vector<SByteRange>& ranges, int64_t nStart, int64_t nEnd) {
    // Empty and reversed ranges are dropped, so [5, 5) adds nothing.
    if (nEnd <= nStart)
        return;
    // Only the last range is checked, so ranges appended in order join when they touch: [0, 512)
    // then [512, 1024) become [0, 1024). Overlapping ranges are not joined here.
    if (!ranges.empty() && ranges.back().nEnd == nStart) {
        ranges.back().nEnd = nEnd;
        return;
    }
    ranges.push_back({nStart, nEnd});
}

bool RangesHold(const std::vector<SByteRange>& ranges, int64_t nOffset) {
    // upper_bound finds the first range that starts after nOffset. In a sorted, non-overlapping
    // list, the range just before it is the only one that can hold nOffset.
    auto it = std::upper_bound(ranges.begin(), ranges.end(), nOffset,
                               [](int64_t n, const SByteRange& range) { return n < range.nStart; });
    return it != ranges.begin() && std::prev(it)->Holds(nOffset);
}

void NormaliseRanges(std::vector<SByteRange>& ranges) {
    std::sort(ranges.begin(), ranges.end(),
              [](const SByteRange& a, const SByteRange& b) { return a.nStart < b.nStart; });
    std::vector<SByteRange> joined;
    for (const SByteRange& range : ranges) {
        if (range.nEnd <= range.nStart)
            continue;
        // Touching counts as joining, so [0, 4) and [4, 8) become [0, 8); max keeps a range nested
        // inside the previous one from shrinking it.
        if (!joined.empty() && range.nStart <= joined.back().nEnd)
            joined.back().nEnd = std::max(joined.back().nEnd, range.nEnd);
        else
            joined.push_back(range);
    }
    ranges = std::move(joined);
}
