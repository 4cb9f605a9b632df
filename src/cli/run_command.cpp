#include "run_command.h"

#include "code_page.h"
#include "message_box.h"
#include "output_file.h"
#include "progress_window.h"
#include "protector.h"
#include "quelm_project.h"
#include "terminal.h"

#include <cerrno>
#include <fstream>
#include <istream>
#include <memory>
#include <ostream>

namespace {

struct SRunArguments {
    std::string strImage;
    std::string strOutput;
    bool bOutputGiven = false;
    std::string strPasswordFile;
    bool bPasswordFileGiven = false;
    bool bPasswordStdin = false;
};

// The first line, without its line end.
std::string FirstLine(std::istream& in) {
    std::string strLine;
    std::getline(in, strLine);
    if (!strLine.empty() && strLine.back() == '\r')
        strLine.pop_back();
    return strLine;
}

} // namespace

CRunCommand::CRunCommand(bool bClean, std::istream& in)
    : m_bClean(bClean), m_in(in), m_bErrIsTerminal(IsTerminal(EStandardStream::Error)),
      m_bCanPrompt(IsTerminal(EStandardStream::Input)) {}

void CRunCommand::PrintUsage(std::ostream& out) const {
    if (m_bClean) {
        out << "Usage: unquelm-cli clean IMAGE [--password-file FILE | --password-stdin]\n"
               "\n"
               "Removes the hidden files from IMAGE: the file is cut back to the image's own bytes.\n";
    } else {
        out << "Usage: unquelm-cli extract IMAGE --output DIR [--password-file FILE | --password-stdin]\n"
               "\n"
               "Writes the files hidden in IMAGE into the folder DIR, which must exist. Files of the same\n"
               "names there are replaced.\n"
               "\n"
               "  -o, --output DIR        the target folder\n";
    }
    out << "  --password-file FILE    read the password from the first line of FILE\n"
           "  --password-stdin        read the password from the first line of standard input\n"
           "\n"
           "Without either, the password of protected files is asked for on the terminal.\n"
           "Progress and messages go to standard error. Exit codes: 0 success, 1 failure, 2 usage error.\n";
}

int CRunCommand::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::string strPrefix = std::string("unquelm-cli ") + Name() + ": ";
    SRunArguments arguments;
    auto usageError = [&](const std::string& strText) {
        err << strPrefix << strText << "\n";
        PrintUsage(err);
        return g_nExitUsage;
    };
    bool bOptionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& strArg = args[i];
        // empty when the option's value was taken, else what is wrong
        auto takeValue = [&](std::string& strValue, bool& bGiven, const char* szWhat) -> std::string {
            if (bGiven)
                return strArg + " may be given once";
            if (i + 1 >= args.size())
                return strArg + " needs " + szWhat;
            strValue = args[++i];
            bGiven = true;
            return {};
        };
        if (!bOptionsEnded && (strArg == "--help" || strArg == "-h")) {
            PrintUsage(out);
            return g_nExitSuccess;
        }
        if (!bOptionsEnded && strArg == "--") {
            bOptionsEnded = true;
        } else if (!bOptionsEnded && !m_bClean && (strArg == "--output" || strArg == "-o")) {
            if (std::string strError = takeValue(arguments.strOutput, arguments.bOutputGiven, "a folder");
                !strError.empty())
                return usageError(strError);
        } else if (!bOptionsEnded && !m_bClean && strArg.starts_with("--output=")) {
            if (arguments.bOutputGiven)
                return usageError("--output may be given once");
            arguments.strOutput = strArg.substr(9);
            arguments.bOutputGiven = true;
        } else if (!bOptionsEnded && strArg == "--password-file") {
            if (std::string strError = takeValue(arguments.strPasswordFile, arguments.bPasswordFileGiven, "a file");
                !strError.empty())
                return usageError(strError);
        } else if (!bOptionsEnded && strArg == "--password-stdin") {
            arguments.bPasswordStdin = true;
        } else if (!bOptionsEnded && strArg.size() > 1 && strArg[0] == '-') {
            return usageError("unknown option " + strArg);
        } else if (arguments.strImage.empty()) {
            arguments.strImage = strArg;
        } else {
            return usageError("only one IMAGE may be given");
        }
    }
    if (arguments.strImage.empty())
        return usageError("no IMAGE given");
    if (!m_bClean && !arguments.bOutputGiven)
        return usageError("no --output folder given");
    if (arguments.bPasswordFileGiven && arguments.bPasswordStdin)
        return usageError("give the password with --password-file or with --password-stdin, not both");

    // the password from a file or standard input is read before anything else happens
    std::string strPassword;
    bool bHavePassword = false;
    if (arguments.bPasswordFileGiven) {
        std::ifstream file(arguments.strPasswordFile, std::ios::binary);
        if (!file) {
            err << strPrefix << "cannot read the password file " << arguments.strPasswordFile << ": "
                << SystemErrorText(errno) << "\n";
            return g_nExitFailure;
        }
        strPassword = FirstLine(file);
        if (file.bad()) {
            // opened but not readable, such as a folder
            err << strPrefix << "cannot read the password file " << arguments.strPasswordFile << ": "
                << SystemErrorText(errno) << "\n";
            return g_nExitFailure;
        }
        bHavePassword = true;
    } else if (arguments.bPasswordStdin) {
        strPassword = FirstLine(m_in);
        bHavePassword = true;
    }

    // the target folder, with exactly one separator at its end, as the extract page hands it on
    std::string strTarget;
    if (!m_bClean) {
        strTarget = arguments.strOutput;
        if (strTarget.size() > 1 && strTarget.back() == '/')
            strTarget.pop_back();
        if (strTarget.empty() || !IsFolder(strTarget)) {
            QuelmMessageBox("The target directory isn't exist", EMessageIcon::Error, EMessageButtons::Ok);
            return g_nExitFailure;
        }
        if (strTarget.back() != '/')
            strTarget += '/';
    }

    CQuelmProject& project = theProject;
    project.Reset();
    project.m_nOperation = 1;
    if (!project.ProbeImage(arguments.strImage)) {
        err << strPrefix << arguments.strImage << ": not an image that can be read (or the file cannot be opened)\n";
        return g_nExitFailure;
    }
    project.AdoptPayload();

    // only a mode with a provider proves a password; any other mode is released without one
    const bool bProtected = std::unique_ptr<CProtector>(CreateProtector(project.m_nMode)) != nullptr;
    if (project.m_bHasPayload && bProtected && !bHavePassword) {
        if (!m_bCanPrompt)
            return usageError("the hidden files are protected: give the password with --password-file or "
                              "--password-stdin");
        if (!ReadPasswordFromTerminal("Password: ", strPassword)) {
            err << strPrefix << "no password was read from the terminal\n";
            return g_nExitFailure;
        }
    }
    // what the user typed is UTF-8; the providers take the password in the ANSI code page
    project.m_strPassword = Utf8ToAnsi(strPassword, AnsiCodePage());
    project.m_bClean = m_bClean ? 1 : 0;
    project.m_strTargetPath = m_bClean ? project.m_strSourcePath : strTarget;

    int nResult;
    {
        CProgressWindow window(err, m_bErrIsTerminal);
        // a message ends the progress bar's line first
        MessageBoxSink previous;
        previous = SetMessageBoxSink([&](const std::string& strText, EMessageIcon eIcon, EMessageButtons eButtons) {
            window.Finish();
            return previous(strText, eIcon, eButtons);
        });
        nResult = project.Execute(&window);
        SetMessageBoxSink(std::move(previous));
    }
    if (nResult != 1)
        return g_nExitFailure;
    out << "File Unquelm/Cleaned Successfully!\n";
    return g_nExitSuccess;
}
