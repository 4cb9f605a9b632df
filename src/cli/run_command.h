// The commands that start a run on a carrier image (extract, clean): the same probe, adoption and
// Execute as the wizard, with the password taken from a file, standard input or a silent prompt.
#pragma once

#include "cli_command.h"

#include <iosfwd>

class CRunCommand : public CCliCommand {
public:
    // in: where --password-stdin reads from.
    explicit CRunCommand(bool bClean, std::istream& in);

    void PrintUsage(std::ostream& out) const override;
    int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) override;

    // Decides whether progress is drawn as a bar and whether the password may be asked for; by
    // default both follow whether the process's own streams are terminals.
    void SetTerminal(bool bErrIsTerminal, bool bCanPrompt) {
        m_bErrIsTerminal = bErrIsTerminal;
        m_bCanPrompt = bCanPrompt;
    }

private:
    bool m_bClean;
    std::istream& m_in;
    bool m_bErrIsTerminal;
    bool m_bCanPrompt;
};
