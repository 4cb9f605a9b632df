// SPDX-License-Identifier: MIT
// unquelm-cli test: proves the password and reads every hidden file to its end, writing nothing; prints
// each file's name, size and SHA-256.
#pragma once

#include "run_command.h"

#include <iostream>
#include <string>

class CTestCommand : public CRunCommand {
public:
    explicit CTestCommand(std::istream& in = std::cin) : CRunCommand(in) {}
    const char* Name() const override { return "test"; }
    const char* Summary() const override { return "check the password and the hidden files without writing them"; }

protected:
    std::string Purpose() const override;
    bool PrepareRun(CQuelmProject& project, CCliReporter& reporter) override;
    void PrintText(const CQuelmProject& project, bool bDone, std::ostream& out) const override;
    void AddJsonFields(CJsonObject& json, const CQuelmProject& project) const override;
};
