// SPDX-License-Identifier: MIT
#include "tsk_error.h"

#include <tsk/libtsk.h>

CRunError TskError(const std::string& strPath, const std::string& strWhat) {
    const char* szReason = tsk_error_get();
    std::string strReason = szReason != nullptr ? szReason : "";
    // the library ends some of its texts with a line end or a blank
    while (!strReason.empty() && (strReason.back() == '\n' || strReason.back() == ' '))
        strReason.pop_back();
    for (char& c : strReason)
        if (c == '\n')
            c = ' ';
    tsk_error_reset();
    return {ERunError::NotAnImage, strPath, 0, strReason.empty() ? strWhat : strWhat + " (" + strReason + ")"};
}

void ClearTskError() {
    tsk_error_reset();
}
