// The program's name, version and web address: the one place that names them.
#pragma once

#include "unquelm_version.h"

constexpr const char* g_szProgramName = "UnQuelm";
constexpr const char* g_szProgramVersion = UNQUELM_VERSION;
// The maker's web site, shown and opened by the welcome page's link; the support page lies below it.
constexpr const char* g_szWebAddress = "https://unquelm.example.org";
constexpr const char* g_szSupportPage = "/faq.htm";
// The help file, looked up beside the executable.
constexpr const char* g_szHelpFileName = "quelmhlp.chm";
