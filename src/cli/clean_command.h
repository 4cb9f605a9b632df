// SPDX-License-Identifier: MIT
// unquelm-cli clean: cuts the hidden files off an image, leaving the image's own bytes.
#pragma once

#include "run_command.h"

#include <iostream>

class CCleanCommand : public CRunCommand {
public:
    explicit CCleanCommand(std::istream& in = std::cin) : CRunCommand(ERunCommand::Clean, in) {}
    const char* Name() const override { return "clean"; }
    const char* Summary() const override { return "remove the hidden files from an image, in place"; }
};
