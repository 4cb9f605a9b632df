// SPDX-License-Identifier: MIT
#include "file_name_rules.h"

ENameRules FileSystemNameRules() {
    return ENameRules::Posix;
}

// a POSIX file system answers to no name but a file's own
bool NameAliasesOtherFile(const std::string& /*strFolderPath*/, const std::string& /*strName*/) {
    return false;
}
