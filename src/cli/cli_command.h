// A subcommand of unquelm-cli. Commands write to the streams they are given, so tests can read them.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

constexpr int g_nExitSuccess = 0;
constexpr int g_nExitFailure = 1;
constexpr int g_nExitUsage = 2;

class CCliCommand {
public:
    virtual ~CCliCommand() = default;
    virtual const char* Name() const = 0;
    virtual const char* Summary() const = 0;
    virtual void PrintUsage(std::ostream& out) const = 0;
    // Runs with the arguments after the command's name; returns the exit code.
    virtual int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) = 0;
};

// Runs unquelm-cli with its arguments (without the program name); returns the exit code.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
