// SPDX-License-Identifier: MIT
// What the commands that start a run on a carrier image (test, extract, clean) share: the same probe,
// adoption and Execute as the wizard, with the password taken from a file, standard input or a silent
// prompt. Each failure is one line on stderr and sets the exit code of its kind. Each command says
// where its run writes and what it prints.
#pragma once

#include "cli_command.h"
#include "windows_key_options.h"

#include <iosfwd>
#include <memory>
#include <string>

class CCarrierItem;
class CQuelmProject;
class CCliReporter;
class CJsonObject;
class COfflineKeyStore;
struct CRunFile;

class CRunCommand : public CCliCommand {
public:
    // in: where --password-stdin reads from.
    explicit CRunCommand(std::istream& in);
    ~CRunCommand() override;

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

    // What the command does: the help's first paragraph.
    virtual std::string Purpose() const = 0;
    // The command's own options, beside those of the password and the Windows keys.
    virtual void DefineCommandOptions(CLI::App& /*app*/) {}
    virtual const char* JsonHelp() const { return "print the result as one JSON object (schema 1)"; }
    // Sets where the run writes and what it does there; false after reporting why it cannot.
    virtual bool PrepareRun(CQuelmProject& project, CCliReporter& reporter) = 0;
    // The result on stdout without --json: by default the success line.
    virtual void PrintText(const CQuelmProject& project, bool bDone, std::ostream& out) const;
    // The command's fields of the JSON result, after its path, status and error.
    virtual void AddJsonFields(CJsonObject& /*json*/, const CQuelmProject& /*project*/) const {}
    // False for a command that writes to its carrier, which an item inside evidence never is.
    virtual bool TakesItems() const { return true; }

    // The folder with one separator at its end, as the extract page hands it on.
    static std::string WithSeparator(std::string strFolder);
    // One hidden file in the JSON result: its name, (with bOutput) where it was written, its size and
    // SHA-256, (with bComplete) whether it was read to its end, and whether it was skipped or damaged.
    static CJsonObject FileJson(const CRunFile& file, bool bOutput, bool bComplete);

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

    std::istream& m_in;
    bool m_bErrIsTerminal;
    bool m_bCanPrompt;

    std::string m_strImage;
    // the item m_strImage names, while the command runs on its copy
    std::unique_ptr<CCarrierItem> m_pItem;
    std::string m_strPasswordFile;
    bool m_bPasswordStdin = false;
    bool m_bJson = false;
    bool m_bQuiet = false;
    CWindowsKeyOptions m_windowsKeys;
};
