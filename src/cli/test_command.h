// SPDX-License-Identifier: MIT
// unquelm-cli test: proves the password and reads every hidden file to its end, writing nothing; prints
// each file's name, size and SHA-256.
#pragma once

#include "run_command.h"

#include <iostream>
#include <optional>
#include <string>

// A private empty folder for a test run, removed with what the run made in it (folders only).
class CScratchFolder {
public:
    CScratchFolder() = default;
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;
    ~CScratchFolder();
    bool Create();
    const std::string& Path() const { return m_strPath; }

private:
    std::string m_strPath;
};

class CTestCommand : public CRunCommand {
public:
    explicit CTestCommand(std::istream& in = std::cin) : CRunCommand(in) {}
    const char* Name() const override { return "test"; }
    const char* Summary() const override { return "check the password and the hidden files without writing them"; }

protected:
    int Execute(std::ostream& out, std::ostream& err) override;
    std::string Purpose() const override;
    bool PrepareRun(CQuelmProject& project, CCliReporter& reporter) override;
    void PrintText(const CQuelmProject& project, bool bDone, std::ostream& out) const override;
    void AddJsonFields(CJsonObject& json, const CQuelmProject& project) const override;

private:
    // where the zip unpacker makes the stored folders, for as long as the run lasts
    std::optional<CScratchFolder> m_scratch;
};
