// SPDX-License-Identifier: MIT
#include "test_paths.h"

std::filesystem::path PathOf(const std::string& strUtf8) {
    // Building from a u8string makes the bytes read as UTF-8, not as the narrow code page.
    return std::filesystem::path(std::u8string(strUtf8.begin(), strUtf8.end()));
}

std::string Utf8Of(const std::filesystem::path& path) {
    // The generic form puts '/' between the parts, on Windows as well.
    const std::u8string strUtf8 = path.generic_u8string();
    return std::string(strUtf8.begin(), strUtf8.end());
}
