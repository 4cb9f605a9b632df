// SPDX-License-Identifier: MIT
// unquelm-cli test: proves the password and reads every hidden file to its end, writing nothing; prints
// each file's name, size and SHA-256.
#pragma once

#include "run_command.h"

#include <iostream>

class CTestCommand : public CRunCommand {
public:
    explicit CTestCommand(std::istream& in = std::cin) : CRunCommand(ERunCommand::Test, in) {}
    const char* Name() const override { return "test"; }
    const char* Summary() const override { return "check the password and the hidden files without writing them"; }
};
