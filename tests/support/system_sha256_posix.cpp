// SPDX-License-Identifier: MIT
#include "system_sha256.h"

#include <cstdio>

std::string SystemSha256OfFile(const std::string& strPath) {
    const std::string strCommand = "sha256sum '" + strPath + "'";
    FILE* pPipe = ::popen(strCommand.c_str(), "r");
    char szHash[65] = "";
    if (pPipe != nullptr) {
        // sha256sum prints the 64 hex digits first; any shorter read leaves the empty string,
        // meaning the system could not say.
        if (std::fread(szHash, 1, 64, pPipe) != 64)
            szHash[0] = '\0';
        ::pclose(pPipe);
    }
    return szHash;
}
