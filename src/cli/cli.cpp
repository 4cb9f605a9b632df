// SPDX-License-Identifier: MIT
#include "clean_command.h"
#include "cli_command.h"
#include "cli_report.h"
#include "extract_command.h"
#include "info_command.h"
#include "optional_commands.h"
#include "recover_command.h"
#include "standard_streams.h"
#include "test_command.h"

#include "unquelm_version.h"

#include <memory>
#include <ostream>

namespace {

// The order here is the order of the usage listing and of FindCommand's search, with whatever
// AddOptionalCommands adds placed by that call.
std::vector<std::unique_ptr<CCliCommand>> MakeCommands() {
    std::vector<std::unique_ptr<CCliCommand>> commands;
    commands.push_back(std::make_unique<CInfoCommand>());
    commands.push_back(std::make_unique<CTestCommand>());
    commands.push_back(std::make_unique<CExtractCommand>());
    commands.push_back(std::make_unique<CCleanCommand>());
    commands.push_back(std::make_unique<CRecoverCommand>());
    AddOptionalCommands(commands);
    return commands;
}

void PrintUsage(const std::vector<std::unique_ptr<CCliCommand>>& commands, std::ostream& out) {
    out << "Usage: unquelm-cli COMMAND [OPTIONS]\n"
           "       unquelm-cli --version\n"
           "\n"
           "Releases files hidden inside image files.\n"
           "\n"
           "Commands:\n";
    for (const auto& pCommand : commands) {
        std::string strName = pCommand->Name();
        // Names are padded so summaries line up 10 characters after the name starts: "info" gets 6
        // spaces, while a name of 10 or more characters gets a single space.
        out << "  " << strName << std::string(strName.size() < 10 ? 10 - strName.size() : 1, ' ') << pCommand->Summary()
            << "\n";
    }
    out << "\nRun 'unquelm-cli COMMAND --help' or 'unquelm-cli help COMMAND' for a command's options.\n\n"
        << g_szExitCodesHelp;
}

// Exact, case-sensitive match on Name(); the first match wins and null means no such command.
CCliCommand* FindCommand(const std::vector<std::unique_ptr<CCliCommand>>& commands, const std::string& strName) {
    for (const auto& pCommand : commands)
        if (strName == pCommand->Name())
            return pCommand.get();
    return nullptr;
}

int Dispatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    auto commands = MakeCommands();
    // With no arguments the listing goes to err and the run counts as a usage error.
    if (args.empty()) {
        PrintUsage(commands, err);
        return g_nExitUsage;
    }
    if (args[0] == "--version" || args[0] == "-V") {
        out << "unquelm-cli " << UNQUELM_VERSION << "\n";
        return g_nExitSuccess;
    }
    // A lone "help" is a request, so the listing goes to out with success; "help X" falls through
    // to the next branch.
    if (args[0] == "--help" || args[0] == "-h" || (args[0] == "help" && args.size() == 1)) {
        PrintUsage(commands, out);
        return g_nExitSuccess;
    }
    // Here args holds at least two entries, since a lone "help" was taken above, so args[1]
    // exists; any arguments after it are ignored.
    if (args[0] == "help") {
        if (CCliCommand* pCommand = FindCommand(commands, args[1])) {
            out << pCommand->Help();
            return g_nExitSuccess;
        }
        // The unknown name is typed by the user and escaped before it reaches the terminal.
        err << "unquelm-cli: unknown command '" << EscapeControls(args[1]) << "'\n\n";
        PrintUsage(commands, err);
        return g_nExitUsage;
    }
    // The command parses only the arguments after its own name.
    if (CCliCommand* pCommand = FindCommand(commands, args[0]))
        return pCommand->Run(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
    err << "unquelm-cli: unknown command '" << EscapeControls(args[0]) << "'\n\n";
    PrintUsage(commands, err);
    return g_nExitUsage;
}

} // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const int nExit = Dispatch(args, out, err);
    // A non-empty text means writing to out failed at some point during the run.
    const std::string strFailure = WriteFailureOf(out);
    if (strFailure.empty())
        return nExit;
    // a report cut short must not pass for a whole one, whatever the command found
    err << "unquelm-cli: cannot write to standard output: " << strFailure << "; the report is incomplete\n";
    // An exit above 128 (a signal) is kept; any other, success included, becomes 7, so an extract
    // that finished (0) but lost part of its report exits 7, while 130 stays 130.
    return nExit > 128 ? nExit : g_nExitCannotWrite;
}
