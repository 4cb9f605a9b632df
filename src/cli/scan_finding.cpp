// SPDX-License-Identifier: MIT
#include "scan_finding.h"

#include <chrono>
#include <cstdio>

std::string IsoTime(int64_t nSeconds) {
    // a damaged file system may hold any value: only the years 1 to 9999 are written
    constexpr int64_t nFirst = -62135596800;
    constexpr int64_t nLast = 253402300799;
    if (nSeconds < nFirst || nSeconds > nLast)
        return {};
    using namespace std::chrono;
    const sys_seconds time{seconds{nSeconds}};
    const auto day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{time - day};
    char sz[40];
    std::snprintf(sz, sizeof sz, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return sz;
}
