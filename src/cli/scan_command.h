// SPDX-License-Identifier: MIT
// unquelm-cli scan: finds every payload in disk images (raw, split raw, E01): in every file of every
// file system, allocated and deleted, and carved from unallocated space. Each finding is an item
// EVIDENCE@ID that info, test, extract and recover take in place of an image's path. A carrier image
// or a folder given instead is examined as info examines it.
#pragma once

#include "cli_command.h"
#include "windows_key_options.h"

#include <string>
#include <vector>

class CScanCommand : public CCliCommand {
public:
    CScanCommand();
    // Decides whether progress is drawn; by default only on a terminal whose TERM is not "dumb".
    void SetTerminal(bool bErrIsTerminal) { m_bErrIsTerminal = bErrIsTerminal; }

    const char* Name() const override { return "scan"; }
    const char* Summary() const override { return "find the hidden files in disk images (raw, split raw, E01)"; }

protected:
    void DefineOptions(CLI::App& app) override;
    int Execute(std::ostream& out, std::ostream& err) override;
    std::string Description() const override;

private:
    std::vector<std::string> m_evidence;
    bool m_bJson = false;
    bool m_bCarve = false;
    bool m_bNoCarve = false;
    std::string m_strDfxml;
    unsigned m_nJobs = 0;
    CWindowsKeyOptions m_windowsKeys;
    bool m_bErrIsTerminal;
};
