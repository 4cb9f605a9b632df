// SPDX-License-Identifier: MIT
// A subcommand of unquelm-cli. Each command declares its options on a CLI11 parser and runs on the
// streams it is given, so tests can read them.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
} // namespace CLI

// What the exit code tells a script.
constexpr int g_nExitSuccess = 0;
constexpr int g_nExitFailure = 1;
constexpr int g_nExitUsage = 2;
constexpr int g_nExitNoPayload = 3;
constexpr int g_nExitNotAnImage = 4;
constexpr int g_nExitWrongPassword = 5;
constexpr int g_nExitDamaged = 6;
constexpr int g_nExitCannotWrite = 7;
constexpr int g_nExitProtectionUnavailable = 8;

// The exit codes as the help texts list them.
extern const char* const g_szExitCodesHelp;

class CCliCommand {
public:
    virtual ~CCliCommand() = default;
    virtual const char* Name() const = 0;
    virtual const char* Summary() const = 0;

    // Parses the arguments after the command's name and runs; returns the exit code.
    int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    // The command's help text.
    std::string Help();

protected:
    // Declares the options on app and gives the command's fields their defaults.
    virtual void DefineOptions(CLI::App& app) = 0;
    // The command's work, once its arguments are parsed.
    virtual int Execute(std::ostream& out, std::ostream& err) = 0;
    // The text under the usage line of the help.
    virtual std::string Description() const { return Summary(); }

    // Declares -j/--jobs N (1 to 1024), the threads a command works on, with its default: one for each
    // processor the process may run on.
    static CLI::Option* DefineJobsOption(CLI::App& app, unsigned& nJobs, const std::string& strWhat);

    // Prints "unquelm-cli COMMAND: text" and returns the usage exit code.
    int UsageError(std::ostream& err, const std::string& strText) const;
};

// Runs unquelm-cli with its arguments (without the program name); returns the exit code.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
