// SPDX-License-Identifier: MIT
// Which rules the file system under a run's target holds names to, and the one question about a name
// that only that file system can answer.
#pragma once

#include <string>

// POSIX file systems take any name without '/' as it is; Windows ones refuse device names, stream
// names, a closing dot or space and some characters, and take names equal but for letter case for one.
enum class ENameRules { Posix, Windows };

// The rules of the file systems this build writes to.
ENameRules FileSystemNameRules();

// True when strName, looked up in the folder strFolderPath, reaches a file or folder whose own long name
// is another name, not only in letter case (an 8.3 short name such as PROGRA~1.TXT for "Program data.txt"):
// a file written under strName would land on that other file. False when nothing answers to strName.
bool NameAliasesOtherFile(const std::string& strFolderPath, const std::string& strName);
