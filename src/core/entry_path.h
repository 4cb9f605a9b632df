// SPDX-License-Identifier: MIT
// The rule that turns a stored name (a zip entry's, or a hidden file's when its folders are kept) into
// path parts below the target folder.
#pragma once

#include <string>
#include <vector>

// True for both separators a stored name may use.
bool IsEntrySeparator(char c);

// The folder parts and the file part of a stored name, '/' and '\' both separating; empty and "."
// parts are dropped. False when the name is absolute, starts with a drive letter or climbs with a ".."
// part, so that nothing is written outside the target.
bool SplitEntryName(const std::string& strName, std::vector<std::string>& parts);
