// SPDX-License-Identifier: MIT
#include "test_command.h"

#include "cli_report.h"
#include "json_writer.h"
#include "quelm_project.h"

#include <ostream>
#include <vector>

std::string CTestCommand::Purpose() const {
    return "Proves the password and reads every hidden file of IMAGE to its end (every chunk\n"
           "unprotected, every zip entry inflated and its CRC checked), writing nothing; prints\n"
           "each file's SHA-256, size and name.";
}

bool CTestCommand::PrepareRun(CQuelmProject& project, CCliReporter& /*reporter*/) {
    // a test writes nothing and makes no folder, so it has no target and nothing of it can outlive a
    // signal
    project.m_strTargetPath.clear();
    project.m_runOptions.bTestOnly = true;
    project.m_runOptions.bHashOutputs = true;
    return true;
}

void CTestCommand::PrintText(const CQuelmProject& project, bool /*bDone*/, std::ostream& out) const {
    for (const CRunFile& file : project.m_arrRunFiles) {
        // a skipped file was not read: stderr says why
        if (file.Skipped())
            continue;
        out << file.strSha256 << "  " << file.nWritten << "  " << EscapeControls(file.strName);
        if (file.bDamaged)
            out << "  (damaged: " << file.nWritten << " of " << file.nDeclared << " bytes)";
        out << "\n";
    }
}

void CTestCommand::AddJsonFields(CJsonObject& json, const CQuelmProject& project) const {
    std::vector<CJsonObject> files;
    for (const CRunFile& file : project.m_arrRunFiles)
        files.push_back(FileJson(file, false, true));
    json.Objects("files", files);
}
