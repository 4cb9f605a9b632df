// SPDX-License-Identifier: MIT
// The names a run writes below its target, under the naming rules of the target's file system: names
// that file system takes for one land on one output.
#pragma once

#include "file_name_rules.h"

#include <map>
#include <string>
#include <vector>

class COutputNames {
public:
    explicit COutputNames(ENameRules eRules) : m_eRules(eRules) {}

    // The path parts below the target (all but the last are folders) as they are written, asked in the
    // order the files are written: under Windows rules, a part equal but for letter case to one asked
    // before in the same folder takes that one's name, so that both are one output (the later replaces
    // the earlier, and the report names one path for both), as the file system takes them. Under POSIX
    // rules the parts as they are.
    std::vector<std::string> Resolve(const std::vector<std::string>& parts);

private:
    ENameRules m_eRules;
    // the folded path of each folder or file asked for, ending in '/', and its last part as first asked
    std::map<std::string, std::string> m_written;
};
