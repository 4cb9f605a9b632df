// SPDX-License-Identifier: MIT
#include "entry_path.h"

#include <cctype>

// Both '/' and '\' count as separators whatever the platform, so a stored name like "a\b/c" splits
// the same as "a/b/c".
bool IsEntrySeparator(char c) {
    return c == '/' || c == '\\';
}

bool SplitEntryName(const std::string& strName, std::vector<std::string>& parts) {
    parts.clear();
    if (strName.empty() || IsEntrySeparator(strName[0]))
        return false;
    // This refuses a drive-relative start such as "C:x"; the char is cast to unsigned char because
    // isalpha is undefined for negative values.
    if (strName.size() >= 2 && std::isalpha(static_cast<unsigned char>(strName[0])) && strName[1] == ':')
        return false;
    std::string strPart;
    // The loop runs one step past the end so that the last part is flushed. "a//./b" gives
    // {"a","b"}, and any ".." part, even in "a/../b", refuses the whole name.
    for (size_t i = 0; i <= strName.size(); ++i) {
        if (i == strName.size() || IsEntrySeparator(strName[i])) {
            if (strPart == "..")
                return false;
            if (!strPart.empty() && strPart != ".")
                parts.push_back(strPart);
            strPart.clear();
        } else {
            strPart += strName[i];
        }
    }
    return true;
}
