// SPDX-License-Identifier: MIT
#include "run_command.h"

#include "account_secrets.h"
#include "carrier_item.h"
#include "carrier_probe.h"
#include "cli_report.h"
#include "code_page.h"
#include "json_writer.h"
#include "offline_data_protection.h"
#include "output_file.h"
#include "password_source.h"
#include "progress_window.h"
#include "protector.h"
#include "quelm_project.h"
#include "standard_streams.h"
#include "terminal.h"
#include "windows_key_options.h"

#include <CLI/CLI.hpp>

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace {

bool IsProfileMode(int nMode) {
    return nMode == 3 || nMode == 4;
}

} // namespace

CRunCommand::CRunCommand(std::istream& in)
    : m_in(in), m_bErrIsTerminal(ErrorStreamTakesEscapes()), m_bCanPrompt(IsTerminal(EStandardStream::Input)) {}

CRunCommand::~CRunCommand() = default;

std::string CRunCommand::Description() const {
    return Purpose() +
           "\n\nA protected payload needs its password: the first line of --password-file FILE or of\n"
           "standard input (--password-stdin), or, without either, a prompt on the terminal that\n"
           "does not echo. Lines longer than 64 KiB are refused. Progress and messages go to\n"
           "standard error; a failure is one line 'unquelm-cli: PATH: reason'.\n\n" +
           CWindowsKeyOptions::g_szHelp;
}

void CRunCommand::DefineOptions(CLI::App& app) {
    m_strImage.clear();
    m_strPasswordFile.clear();
    m_bPasswordStdin = m_bJson = m_bQuiet = false;
    app.add_option("IMAGE", m_strImage, "the carrier image")->required();
    DefineCommandOptions(app);
    CLI::Option* pFile =
        app.add_option("--password-file", m_strPasswordFile, "read the password from the first line of FILE")
            ->type_name("FILE");
    CLI::Option* pStdin =
        app.add_flag("--password-stdin", m_bPasswordStdin, "read the password from the first line of standard input");
    pFile->excludes(pStdin);
    app.add_flag("--json", m_bJson, JsonHelp());
    app.add_flag("-q,--quiet", m_bQuiet, "no progress and no success line; failures still go to stderr");
    m_windowsKeys.Define(app);
}

int CRunCommand::OpenWithWindowsKeys(const CQuelmProject& project, CCliReporter& reporter, std::ostream& err,
                                     std::shared_ptr<COfflineKeyStore>& pKeys) {
    std::string strError;
    // the keys of the Windows installation in the item's evidence come first; those given may add to them
    auto pEvidenceKeys = std::make_shared<COfflineKeyStore>();
    if (m_pItem)
        m_pItem->AddKeys(*pEvidenceKeys);
    pKeys = m_windowsKeys.Load(strError, pEvidenceKeys);
    if (!pKeys)
        return UsageError(err, strError);
    SOfflineKeyCheck check = CheckOfflineKeys(*pKeys, project.m_strVerifier, false);
    if (!check.bBlob) {
        reporter.Report({ERunError::PayloadDamaged, m_strImage, 0,
                         "its password verifier is no data-protection blob (" + check.strBlobError + ")"});
        return reporter.ExitCode();
    }
    const std::string& strGuid = check.strMasterKeyGuid;
    if (!check.bHeld) {
        reporter.Report({ERunError::ProtectionUnavailable, m_strImage, 0,
                         "no given key folder or master key holds master key " + strGuid});
        return reporter.ExitCode();
    }
    const std::string strFile =
        pKeys->HasDecryptedMasterKey(strGuid) ? std::string() : pKeys->FindMasterKeyFile(strGuid);
    if (!strFile.empty() && m_windowsKeys.LacksAccountSecret() && m_bCanPrompt &&
        pKeys->SidOfFile(strFile) != g_szSystemSid) {
        std::string strAccountPassword;
        if (!ReadPasswordFromTerminal(g_szAccountPasswordPrompt, strAccountPassword)) {
            reporter.Report({ERunError::Failed, {}, 0, "no account password was read from the terminal"});
            return reporter.ExitCode();
        }
        pKeys->AddAccountSecret(AccountSecretFromPassword(strAccountPassword));
    }
    SMasterKeyLookup lookup = pKeys->OpenMasterKey(strGuid);
    switch (lookup.eState) {
    case EMasterKeyState::Opened:
        return -1;
    case EMasterKeyState::Damaged:
        reporter.Report({ERunError::ProtectionUnavailable, lookup.strPath, 0,
                         "the master key file is damaged (" + lookup.strDetail + ")"});
        break;
    case EMasterKeyState::Locked:
    case EMasterKeyState::NotFound:
        reporter.Report({ERunError::ProtectionUnavailable, m_strImage, 0,
                         "master key " + strGuid + " in " + lookup.strPath + " does not open: " + lookup.strDetail});
        break;
    }
    return reporter.ExitCode();
}

int CRunCommand::TakePassword(std::string& strPassword, CCliReporter& reporter, std::ostream& err) {
    EPasswordLine eRead = EPasswordLine::Read;
    if (!m_strPasswordFile.empty()) {
        int nError = 0;
        eRead = ReadPasswordFile(m_strPasswordFile, strPassword, nError);
        if (eRead == EPasswordLine::Failed)
            return UsageError(err, "cannot read the password file " + EscapeControls(m_strPasswordFile) + ": " +
                                       SystemErrorText(nError));
    } else if (m_bPasswordStdin) {
        eRead = ReadPasswordLine(m_in, strPassword);
        if (eRead == EPasswordLine::Failed)
            return UsageError(err, "cannot read the password from standard input" +
                                       (ReadErrorOf(m_in) != 0 ? ": " + SystemErrorText(ReadErrorOf(m_in)) : ""));
    } else {
        if (!m_bCanPrompt)
            return UsageError(err, "the hidden files are protected: give the password with --password-file or "
                                   "--password-stdin");
        if (!ReadPasswordFromTerminal("Password: ", strPassword)) {
            reporter.Report({ERunError::Failed, {}, 0, "no password was read from the terminal"});
            return reporter.ExitCode();
        }
    }
    if (eRead == EPasswordLine::TooLong)
        return UsageError(err, "the password line is longer than 64 KiB");
    return -1;
}

int CRunCommand::Execute(std::ostream& out, std::ostream& err) {
    CCliReporter reporter(err);
    CQuelmProject project;

    m_pItem.reset();
    if (!TakesItems() && IsCarrierItem(m_strImage))
        return UsageError(err, EscapeControls(m_strImage) +
                                   " names a carrier inside evidence, which is never written: extract its hidden "
                                   "files instead");
    CRunError itemError;
    m_pItem = OpenCarrierItem(m_strImage, itemError);
    if (itemError) {
        reporter.Report(itemError);
        PrintResult(project, reporter, false, out);
        return reporter.ExitCode();
    }
    // the run reads the item's copy, and its failures name the item
    const std::string strCarrier = m_pItem ? m_pItem->Path() : m_strImage;
    if (m_pItem)
        reporter.ShowPathAs(strCarrier, m_strImage);
    const SCarrierProbe probe = ProbeCarrier(project, strCarrier);
    if (!probe.bPayload) {
        // a damaged header behind it was reported already
        if (!reporter.Failed())
            reporter.Report(probe.error);
        PrintResult(project, reporter, false, out);
        return reporter.ExitCode();
    }
    project.AdoptPayload();

    // the offline service stands in for the Windows one while this run lasts
    std::shared_ptr<COfflineKeyStore> pKeys;
    std::optional<COfflineDataProtectionBinding> offlineService;
    if ((m_windowsKeys.Given() || m_pItem) && IsProfileMode(project.m_nMode)) {
        if (int nExit = OpenWithWindowsKeys(project, reporter, err, pKeys); nExit >= 0) {
            if (nExit != g_nExitUsage)
                PrintResult(project, reporter, false, out);
            return nExit;
        }
        offlineService.emplace(pKeys);
    }

    // only a mode with a provider proves a password; any other mode is released without one
    std::unique_ptr<CProtector> pProtector(CreateProtector(project.m_nMode));
    if (pProtector && !pProtector->IsAvailable()) {
        // no password can open it here: none is asked for
        reporter.Report({ERunError::ProtectionUnavailable, m_strImage, 0, {}});
        PrintResult(project, reporter, false, out);
        return reporter.ExitCode();
    }
    std::string strPassword;
    if (pProtector || !m_strPasswordFile.empty() || m_bPasswordStdin) {
        if (int nExit = TakePassword(strPassword, reporter, err); nExit >= 0)
            return nExit;
    }
    // the environment's settings, read once: the run works with the same
    const CRunConfig config = RunConfigFromEnvironment();
    project.m_runConfig = config;
    const int nCodePage = config.nCodePage;
    if (pProtector && !FitsCodePage(strPassword, nCodePage))
        reporter.PrintLine("warning: the password has characters that the ANSI code page of this locale (" +
                           std::to_string(nCodePage) + ") cannot hold; each is passed on as '?'");

    project.m_runOptions.bHashOutputs = m_bJson;
    if (!PrepareRun(project, reporter)) {
        PrintResult(project, reporter, false, out);
        return reporter.ExitCode();
    }
    project.m_strPassword = Utf8ToAnsi(strPassword, nCodePage);

    int nResult;
    {
        std::optional<CProgressWindow> window;
        if (!m_bQuiet && !m_bJson) {
            window.emplace(err, m_bErrIsTerminal);
            reporter.SetBeforeLine([&window] { window->Finish(); });
        }
        nResult = project.Execute(window ? &*window : nullptr);
        reporter.SetBeforeLine({});
    }
    ReportFiles(project, reporter);
    const bool bDone = nResult == 1 && !reporter.Failed();
    PrintResult(project, reporter, bDone, out);
    return bDone ? g_nExitSuccess : reporter.ExitCode();
}

std::string CRunCommand::WithSeparator(std::string strFolder) {
    if (!strFolder.empty() && strFolder.back() != '/')
        strFolder += '/';
    return strFolder;
}

void CRunCommand::ReportFiles(const CQuelmProject& project, CCliReporter& reporter) const {
    std::map<std::string, std::vector<std::string>> writers;
    for (const CRunFile& file : project.m_arrRunFiles) {
        if (file.eSkipped == ESkipReason::Kept)
            reporter.PrintLine(EscapeControls(file.strOutput) + ": exists and was kept; " +
                               EscapeControls(file.strName) + " was not written");
        else if (file.Skipped())
            reporter.PrintLine(EscapeControls(file.strName) + ": skipped: " + SkipReasonText(file.eSkipped));
        else if (!file.strOutput.empty())
            writers[file.strOutput].push_back(file.strName);
    }
    for (const auto& [strOutput, names] : writers) {
        if (names.size() < 2)
            continue;
        std::string strNames;
        for (const std::string& strName : names)
            strNames += (strNames.empty() ? "" : ", ") + EscapeControls(strName);
        reporter.PrintLine(EscapeControls(strOutput) + ": written by " + std::to_string(names.size()) +
                           " hidden files (" + strNames + "); the last one is kept");
    }
}

void CRunCommand::PrintText(const CQuelmProject& /*project*/, bool bDone, std::ostream& out) const {
    if (bDone && !m_bQuiet)
        out << "File Unquelm/Cleaned Successfully!\n";
}

CJsonObject CRunCommand::FileJson(const CRunFile& file, bool bOutput, bool bComplete) {
    CJsonObject json;
    json.String("name", file.strName);
    // a text not known (no output written, no hash taken) is null
    auto text = [&json](const char* szKey, const std::string& strText) {
        if (strText.empty())
            json.Null(szKey);
        else
            json.String(szKey, strText);
    };
    if (bOutput)
        text("output", file.strOutput);
    json.Number("size", file.nWritten);
    text("sha256", file.strSha256);
    if (bComplete)
        json.Bool("complete", file.bComplete);
    json.Bool("skipped", file.Skipped()).Bool("damaged", file.bDamaged);
    return json;
}

void CRunCommand::PrintResult(const CQuelmProject& project, const CCliReporter& reporter, bool bDone,
                              std::ostream& out) const {
    if (!m_bJson) {
        PrintText(project, bDone, out);
        out << std::flush;
        return;
    }
    CJsonObject json;
    json.Number("schema", 1).String("path", m_strImage).String("status", bDone ? "ok" : "failed");
    if (reporter.Failed())
        json.String("error", ErrorLine(reporter.FirstError()));
    else
        json.Null("error");
    AddJsonFields(json, project);
    if (m_pItem)
        m_pItem->AddJsonFields(json);
    out << json.Text() << "\n" << std::flush;
}
