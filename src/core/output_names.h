// SPDX-License-Identifier: MIT
// The names a run writes below its target, under the naming rules of the target's file system: which
// stored names can be written as they are named, and which land on one file.
#pragma once

#include "file_name_rules.h"

#include <map>
#include <string>
#include <vector>

enum class ESkipReason;

class COutputNames {
public:
    explicit COutputNames(ENameRules eRules) : m_eRules(eRules) {}

    // Why the path parts below the target (all but the last are folders) cannot be written as they are
    // named; ESkipReason::None when they can (see NamePartFault).
    ESkipReason Fault(const std::vector<std::string>& parts) const;
    // The parts as they are written: under Windows rules, a part equal but for letter case to one this
    // run wrote before in the same folder takes that one's name, so that both are one output (the later
    // replaces the earlier, and the report names one path for both) as the file system takes them.
    // Under POSIX rules the parts as they are.
    std::vector<std::string> Resolve(const std::vector<std::string>& parts);
    // True when strName in the folder strFolderPath would land on another file of another long name (see
    // NameAliasesOtherFile); never under POSIX rules.
    bool AliasesOtherFile(const std::string& strFolderPath, const std::string& strName) const;

private:
    ENameRules m_eRules;
    // the folded path of each folder or file written, ending in '/', and its last part as first written
    std::map<std::string, std::string> m_written;
};
