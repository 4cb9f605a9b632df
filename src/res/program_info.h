// SPDX-License-Identifier: MIT
// The program's name, version and web address: the one place that names them.
#pragma once

#include "unquelm_version.h"

constexpr const char* g_szProgramName = "UnQuelm";
constexpr const char* g_szProgramVersion = UNQUELM_VERSION;
// The maker's web site, shown and opened by the welcome page's link.
constexpr const char* g_szWebAddress = "https://unquelm.example.org";
// The help file, looked up beside the executable, and its MIME type.
constexpr const char* g_szHelpFileName = "quelmhlp.chm";
constexpr const char* g_szHelpFileType = "application/vnd.ms-htmlhelp";
// The help pages as HTML: the first page, and the one the Support command opens (the messages and what
// to do about them).
constexpr const char* g_szHelpIndexPage = "index.html";
constexpr const char* g_szSupportPage = "troubleshooting.html";
