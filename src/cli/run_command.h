// SPDX-License-Identifier: MIT
// The commands that start a run on a carrier image (test, extract, clean): the same probe, adoption
// and Execute as the wizard, with the password taken from a file, standard input or a silent prompt.
// Each failure is one line on stderr and sets the exit code of its kind.
#pragma once

#include "cli_command.h"
#include "windows_key_options.h"

#include <iosfwd>
#include <memory>
#include <string>

class CQuelmProject;
class CCliReporter;
class COfflineKeyStore;

enum class ERunCommand { Test, Extract, Clean };

class CRunCommand : public CCliCommand {
public:
    // in: where --password-stdin reads from.
    CRunCommand(ERunCommand eCommand, std::istream& in);

    // Decides whether progress is drawn as a bar and whether the password may be asked for; by
    // default a bar only on a terminal whose TERM is not "dumb", and a prompt only on a terminal.
    void SetTerminal(bool bErrIsTerminal, bool bCanPrompt) {
        m_bErrIsTerminal = bErrIsTerminal;
        m_bCanPrompt = bCanPrompt;
    }

protected:
    void DefineOptions(CLI::App& app) override;
    int Execute(std::ostream& out, std::ostream& err) override;
    std::string Description() const override;

private:
    // Takes the password from the chosen source; an exit code when that fails, else -1.
    int TakePassword(std::string& strPassword, CCliReporter& reporter, std::ostream& err);
    // Loads the Windows keys and opens the master key the payload needs, asking for the account
    // password on the terminal when a user's key needs it and no file gave it; an exit code when the
    // keys cannot open the payload, else -1.
    int OpenWithWindowsKeys(const CQuelmProject& project, CCliReporter& reporter, std::ostream& err,
                            std::shared_ptr<COfflineKeyStore>& pKeys);
    // Tells about files kept, refused names and outputs written twice.
    void ReportFiles(const CQuelmProject& project, CCliReporter& reporter) const;
    void PrintResult(const CQuelmProject& project, const CCliReporter& reporter, bool bDone, std::ostream& out) const;

    ERunCommand m_eCommand;
    std::istream& m_in;
    bool m_bErrIsTerminal;
    bool m_bCanPrompt;

    std::string m_strImage;
    std::string m_strOutput;
    std::string m_strPasswordFile;
    bool m_bPasswordStdin = false;
    bool m_bJson = false;
    bool m_bQuiet = false;
    bool m_bNoClobber = false;
    bool m_bKeepPaths = false;
    CWindowsKeyOptions m_windowsKeys;
};
