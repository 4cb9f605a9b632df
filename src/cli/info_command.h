// SPDX-License-Identifier: MIT
// unquelm-cli info: the facts of many images, as text or as JSON Lines, examined on several threads
// and printed in the order the files were given.
#pragma once

#include "cli_command.h"
#include "windows_key_options.h"

#include <iostream>
#include <string>
#include <vector>

class CInfoCommand : public CCliCommand {
public:
    // in: where --files-from - reads from.
    explicit CInfoCommand(std::istream& in = std::cin) : m_in(in) {}
    const char* Name() const override { return "info"; }
    const char* Summary() const override { return "show the facts of images and the files hidden in them"; }

protected:
    void DefineOptions(CLI::App& app) override;
    int Execute(std::ostream& out, std::ostream& err) override;
    std::string Description() const override;

private:
    std::istream& m_in;
    std::vector<std::string> m_paths;
    std::string m_strFilesFrom;
    bool m_bJson = false;
    bool m_bRecursive = false;
    bool m_bNull = false;
    unsigned m_nJobs = 0;
    CWindowsKeyOptions m_windowsKeys;
};
