// SPDX-License-Identifier: MIT
// unquelm-cli extract: writes the files hidden in an image into a folder.
#pragma once

#include "run_command.h"

#include <iostream>

class CExtractCommand : public CRunCommand {
public:
    explicit CExtractCommand(std::istream& in = std::cin) : CRunCommand(ERunCommand::Extract, in) {}
    const char* Name() const override { return "extract"; }
    const char* Summary() const override { return "write the files hidden in an image into a folder"; }
};
