// SPDX-License-Identifier: MIT
#include "test_command.h"

#include "cli_report.h"
#include "json_writer.h"
#include "output_file.h"
#include "quelm_project.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <vector>

bool CScratchFolder::Create() {
    std::string strTemplate = TempFolder() + "/unquelm-test-XXXXXX";
    if (::mkdtemp(strTemplate.data()) == nullptr)
        return false;
    m_strPath = strTemplate;
    return true;
}

CScratchFolder::~CScratchFolder() {
    if (!m_strPath.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_strPath, ec);
    }
}

std::string CTestCommand::Purpose() const {
    return "Proves the password and reads every hidden file of IMAGE to its end (every chunk\n"
           "unprotected, every zip entry inflated and its CRC checked), writing nothing; prints\n"
           "each file's SHA-256, size and name.";
}

int CTestCommand::Execute(std::ostream& out, std::ostream& err) {
    const int nExit = CRunCommand::Execute(out, err);
    m_scratch.reset();
    return nExit;
}

bool CTestCommand::PrepareRun(CQuelmProject& project, CCliReporter& reporter) {
    // the zip unpacker makes the stored folders: they go to a private folder removed afterwards
    m_scratch.emplace();
    if (!m_scratch->Create()) {
        reporter.Report({ERunError::CannotCreate, TempFolder(), errno, {}});
        return false;
    }
    project.m_strTargetPath = WithSeparator(m_scratch->Path());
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
