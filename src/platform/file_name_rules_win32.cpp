// SPDX-License-Identifier: MIT
#include "file_name_rules.h"

#include "wide_path.h"

#include <memory>

namespace {

struct SFindCloser {
    void operator()(HANDLE hFind) const { ::FindClose(hFind); }
};

} // namespace

ENameRules FileSystemNameRules() {
    return ENameRules::Windows;
}

bool NameAliasesOtherFile(const std::string& strFolderPath, const std::string& strName) {
    // no file has a name with a wildcard, which the search would take as one
    if (strName.empty() || strName.find_first_of("*?") != std::string::npos)
        return false;
    const std::wstring strWideName = WideFromUtf8(strName);
    WIN32_FIND_DATAW found{};
    HANDLE hFind = ::FindFirstFileExW(WideChildPath(WidePath(strFolderPath), strName).c_str(), FindExInfoStandard,
                                      &found, FindExSearchNameMatch, nullptr, 0);
    if (hFind == INVALID_HANDLE_VALUE)
        return false;
    std::unique_ptr<void, SFindCloser> find(hFind);
    // the search answers to a short name too and gives the entry's own long name; names that differ in
    // case only are one name to the file system
    return ::CompareStringOrdinal(found.cFileName, -1, strWideName.c_str(), static_cast<int>(strWideName.size()),
                                  TRUE) != CSTR_EQUAL;
}
