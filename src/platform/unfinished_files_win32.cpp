// SPDX-License-Identifier: MIT
#include "unfinished_files.h"

#include <windows.h>

void RemoveUnfinishedFiles() {
    // The paths are UTF-8 in the long form (output_file_win32.cpp registers them so), converted on the
    // stack: this runs on the console control thread or in the exception handler, where nothing else may be
    // relied on. The file is still open for writing, shared for deleting: it goes once that handle closes.
    ForEachUnfinishedFile([](const char* szPath) {
        wchar_t szWide[4096];
        if (::MultiByteToWideChar(CP_UTF8, 0, szPath, -1, szWide, static_cast<int>(sizeof szWide / sizeof *szWide)) > 0)
            ::DeleteFileW(szWide);
    });
}
