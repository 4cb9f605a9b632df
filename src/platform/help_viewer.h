// SPDX-License-Identifier: MIT
// Showing the compiled help file (.chm) in a viewer for it.
#pragma once

#include <string>

// Opens the compiled help file: on Windows in the system's own help viewer (hh.exe), elsewhere in the
// desktop's program for its MIME type when one is registered (ShellHasHandler, then ShellOpen). False
// when nothing opened it, so that the caller can show the same help as pages instead.
bool OpenCompiledHelp(const std::string& strHelpFile, const std::string& strMimeType);
