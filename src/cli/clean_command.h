// SPDX-License-Identifier: MIT
// unquelm-cli clean: cuts the hidden files off an image, leaving the image's own bytes.
#pragma once

#include "run_command.h"

#include <iostream>
#include <string>

class CCleanCommand : public CRunCommand {
public:
    explicit CCleanCommand(std::istream& in = std::cin) : CRunCommand(in) {}
    const char* Name() const override { return "clean"; }
    const char* Summary() const override { return "remove the hidden files from an image, in place"; }

protected:
    std::string Purpose() const override {
        return "Removes the hidden files from IMAGE: the file is cut back to the image's own bytes.";
    }
    bool PrepareRun(CQuelmProject& project, CCliReporter& reporter) override;
    bool TakesItems() const override { return false; }
};
