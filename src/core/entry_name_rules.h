// SPDX-License-Identifier: MIT
// Whether the parts of a stored name can be written as they are named under a file system's naming
// rules, whether they would reach another file there, and when two names are one to it. Names are in
// the file system's encoding (UTF-8).
#pragma once

#include "file_name_rules.h"

#include <string>
#include <vector>

enum class ESkipReason;

// Why the path part strPart cannot be written under eRules and land where it says; ESkipReason::None
// when it can. The parts "", "." and ".." are the splitting's concern (see SplitEntryName) and pass.
// Under Windows rules a part is refused when it is a device name (CON, PRN, AUX, NUL, COM1-COM9,
// LPT1-LPT9, COM and LPT with a superscript 1, 2 or 3, CONIN$, CONOUT$; in any letter case, with any
// extension, with blanks before the extension), starts with a drive letter and ':' (drive-relative), holds any other
// ':' (an alternate data stream), holds a character Windows forbids in names (<>"|?* and the controls 1-31), or ends in
// a dot or a space (which Windows drops, so the file would land on another name).
ESkipReason NamePartFault(const std::string& strPart, ENameRules eRules);

// The first fault of the parts, in order; ESkipReason::None when every part can be written.
ESkipReason NamePartsFault(const std::vector<std::string>& parts, ENameRules eRules);

// True when, under eRules, a part of the path of parts below the folder strTargetPath reaches another
// file or folder than the one it names (an 8.3 short name, see NameAliasesOtherFile); never under POSIX
// rules. It asks the file system, so it holds for the files there at the time of asking.
bool PartsAliasOtherFile(const std::string& strTargetPath, const std::vector<std::string>& parts, ENameRules eRules);

// strName as the rules compare names: itself under POSIX rules; under Windows rules in upper case, as
// Windows compares names without regard to case. Folded are ASCII, Latin-1, Latin Extended-A, Greek and
// Cyrillic letters; other characters, and bytes that are no UTF-8, stay as they are.
std::string FoldedName(const std::string& strName, ENameRules eRules);
