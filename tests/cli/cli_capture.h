// SPDX-License-Identifier: MIT
// Runs unquelm-cli in-process and captures what it writes.
#pragma once

#include "cli_command.h"

#include <sstream>
#include <string>
#include <vector>

struct SCliResult {
    int nExit;
    std::string strOut;
    std::string strErr;
};

inline SCliResult RunCapture(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    int nExit = RunCli(args, out, err);
    return {nExit, out.str(), err.str()};
}
