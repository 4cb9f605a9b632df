// SPDX-License-Identifier: MIT
#include "program_arguments.h"

#include "wide_path.h"

#include <shellapi.h>

#include <memory>

namespace {

struct SLocalFreer {
    void operator()(wchar_t** pArguments) const { ::LocalFree(pArguments); }
};

} // namespace

// The array CommandLineToArgvW returns is one block freed with LocalFree, and the unique_ptr frees
// it on every return.
std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int nArguments = 0;
    std::unique_ptr<wchar_t*, SLocalFreer> pArguments(::CommandLineToArgvW(::GetCommandLineW(), &nArguments));
    // the C runtime's own split, should the system not give one
    if (!pArguments || nArguments < 1)
        return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
    std::vector<std::string> arguments;
    // Index 0 is the program's name, skipped as on POSIX; each wide argument is converted to
    // UTF-8.
    for (int i = 1; i < nArguments; ++i)
        arguments.push_back(Utf8FromWide(pArguments.get()[i]));
    return arguments;
}
