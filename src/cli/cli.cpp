#include "clean_command.h"
#include "cli_command.h"
#include "extract_command.h"
#include "info_command.h"

#include "message_box.h"

#include <memory>
#include <ostream>

namespace {

std::vector<std::unique_ptr<CCliCommand>> MakeCommands() {
    std::vector<std::unique_ptr<CCliCommand>> commands;
    commands.push_back(std::make_unique<CInfoCommand>());
    commands.push_back(std::make_unique<CExtractCommand>());
    commands.push_back(std::make_unique<CCleanCommand>());
    return commands;
}

void PrintUsage(const std::vector<std::unique_ptr<CCliCommand>>& commands, std::ostream& out) {
    out << "Usage: unquelm-cli COMMAND [OPTIONS]\n"
           "\n"
           "Releases files hidden inside image files.\n"
           "\n"
           "Commands:\n";
    for (const auto& pCommand : commands) {
        std::string strName = pCommand->Name();
        out << "  " << strName << std::string(strName.size() < 10 ? 10 - strName.size() : 1, ' ')
            << pCommand->Summary() << "\n";
    }
    out << "\nRun 'unquelm-cli COMMAND --help' for a command's options.\n";
}

} // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    auto commands = MakeCommands();
    if (args.empty()) {
        PrintUsage(commands, err);
        return g_nExitUsage;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintUsage(commands, out);
        return g_nExitSuccess;
    }
    for (const auto& pCommand : commands) {
        if (args[0] == pCommand->Name()) {
            // the core's messages go to the error stream
            MessageBoxSink previous = SetMessageBoxSink([&err](const std::string& strText, EMessageIcon, EMessageButtons) {
                err << strText;
                if (strText.empty() || strText.back() != '\n')
                    err << "\n";
                return IDOK;
            });
            int nExit = pCommand->Run(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
            SetMessageBoxSink(std::move(previous));
            return nExit;
        }
    }
    err << "unquelm-cli: unknown command '" << args[0] << "'\n\n";
    PrintUsage(commands, err);
    return g_nExitUsage;
}
