// SPDX-License-Identifier: MIT
// unquelm-cli extract: writes the files hidden in an image into a folder.
#pragma once

#include "run_command.h"

#include <iostream>
#include <string>

// The extract subcommand. The shared run command drives the work, and this class supplies the
// options, the target folder and the extra JSON fields.
class CExtractCommand : public CRunCommand {
public:
    // in is handed on to CRunCommand.
    explicit CExtractCommand(std::istream& in = std::cin) : CRunCommand(in) {}
    const char* Name() const override { return "extract"; }
    const char* Summary() const override { return "write the files hidden in an image into a folder"; }

protected:
    std::string Purpose() const override;
    void DefineCommandOptions(CLI::App& app) override;
    const char* JsonHelp() const override { return "print the manifest of the files as one JSON object (schema 1)"; }
    bool PrepareRun(CQuelmProject& project, CCliReporter& reporter) override;
    void AddJsonFields(CJsonObject& json, const CQuelmProject& project) const override;

private:
    // Filled by the required -o/--output option; PrepareRun copies the two flags into the project.
    std::string m_strOutput;
    bool m_bNoClobber = false;
    bool m_bKeepPaths = false;
};
