// SPDX-License-Identifier: MIT
#include "cli_command.h"

#include "worker_priority.h"

#include <CLI/CLI.hpp>

#include <ostream>

// The same text ends the top-level usage and, as the footer, every command's help.
const char* const g_szExitCodesHelp = "Exit codes:\n"
                                      "  0    success\n"
                                      "  1    any other failure\n"
                                      "  2    usage error (options, unreadable password, list or secret source,\n"
                                      "       password line over 64 KiB)\n"
                                      "  3    no hidden files in the image\n"
                                      "  4    not a readable image (missing, unreadable, no image, folder, FIFO, "
                                      "device)\n"
                                      "  5    wrong password\n"
                                      "  6    hidden files damaged\n"
                                      "  7    cannot write the output, or the report was cut short\n"
                                      "  8    protection not available here (Windows profile; no key opens it)\n"
                                      "  130, 143, 129  interrupted by SIGINT, SIGTERM, SIGHUP (outputs removed)\n";

namespace {

void Prepare(CLI::App& app) {
    // options are written one way on every system: on Windows CLI11 would also take "/x" for an option,
    // and a path that starts with a separator would not reach the command
    app.allow_windows_style_options(false);
    // The footer puts the exit codes under each command's help, as in the top-level usage.
    app.footer(g_szExitCodesHelp);
    app.get_formatter()->column_width(30);
}

} // namespace

// A fresh parser is built on each call and DefineOptions sets the fields back to their defaults,
// so nothing from an earlier Run carries over.
int CCliCommand::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App app(Description(), std::string("unquelm-cli ") + Name());
    Prepare(app);
    DefineOptions(app);
    // CLI11 takes the arguments last first
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        // Parsing fills the command's fields through the options DefineOptions declared; --help
        // ends the run with the help on out and exit 0, any other parse error with CLI11's message
        // on err and exit 2, and Execute runs only after a clean parse.
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return g_nExitSuccess;
    } catch (const CLI::ParseError& e) {
        return UsageError(err, e.what());
    }
    return Execute(out, err);
}

// The same parser is built as in Run but never parsed, so this text matches what --help prints.
std::string CCliCommand::Help() {
    CLI::App app(Description(), std::string("unquelm-cli ") + Name());
    Prepare(app);
    DefineOptions(app);
    return app.help();
}

CLI::Option* CCliCommand::DefineJobsOption(CLI::App& app, unsigned& nJobs, const std::string& strWhat) {
    // The default is stored before the option exists, so it holds when -j is absent; a value
    // outside 1 to 1024, such as -j 0, fails the parse and gives exit 2.
    nJobs = UsableProcessorCount();
    return app.add_option("-j,--jobs", nJobs, strWhat + " on N threads (default: one per usable processor)")
        ->type_name("N")
        ->check(CLI::Range(1u, 1024u));
}

int CCliCommand::UsageError(std::ostream& err, const std::string& strText) const {
    // For extract the two lines read "unquelm-cli extract: TEXT" and "Run 'unquelm-cli extract
    // --help' for its options."
    err << "unquelm-cli " << Name() << ": " << strText << "\nRun 'unquelm-cli " << Name()
        << " --help' for its options.\n";
    return g_nExitUsage;
}
