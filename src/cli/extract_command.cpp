// SPDX-License-Identifier: MIT
#include "extract_command.h"

#include "cli_report.h"
#include "file_facts.h"
#include "json_writer.h"
#include "output_file.h"
#include "quelm_project.h"

#include <CLI/CLI.hpp>

#include <vector>

std::string CExtractCommand::Purpose() const {
    return "Writes the files hidden in IMAGE into the folder DIR, made with its parents when\n"
           "missing. Files of the same names there are replaced (unless --no-clobber); two hidden\n"
           "files that land on one name are reported, the later one is kept. Nothing is written\n"
           "outside DIR; a zip payload keeps its folders. A file whose stored name cannot be\n"
           "written safely is skipped and reported; a file whose length differs from its\n"
           "declared size is kept only as NAME.damaged (exit 6).";
}

void CExtractCommand::DefineCommandOptions(CLI::App& app) {
    // The fields are reset before the options are bound, so a command defined again starts from
    // the defaults rather than from the last parse.
    m_strOutput.clear();
    m_bNoClobber = m_bKeepPaths = false;
    app.add_option("-o,--output", m_strOutput, "the target folder")->required()->type_name("DIR");
    app.add_flag("--no-clobber", m_bNoClobber, "never replace an existing file; that hidden file is skipped");
    app.add_flag("--keep-paths", m_bKeepPaths,
                 "keep the stored folders of the hidden files below DIR (cleaned: no absolute paths,\n"
                 "drive letters, '..' or links)");
}

// Runs before anything is extracted. The target folder is made with its parents first; a failure
// is reported as CannotCreate with the system error code, and returning false stops the run.
bool CExtractCommand::PrepareRun(CQuelmProject& project, CCliReporter& reporter) {
    int nError = 0;
    if (!MakeFolderWithParents(m_strOutput, nError)) {
        reporter.Report({ERunError::CannotCreate, m_strOutput, nError, {}});
        return false;
    }
    // The project gets the folder in the form WithSeparator gives, together with the two flags it
    // reads during the run.
    project.m_strTargetPath = WithSeparator(m_strOutput);
    project.m_runOptions.bNoClobber = m_bNoClobber;
    project.m_runOptions.bKeepPaths = m_bKeepPaths;
    return true;
}

// The manifest gives the target folder as typed, then one object per run file in the project's
// order.
void CExtractCommand::AddJsonFields(CJsonObject& json, const CQuelmProject& project) const {
    json.String("target", m_strOutput);
    std::vector<CJsonObject> files;
    for (const CRunFile& file : project.m_arrRunFiles)
        files.push_back(FileJson(file, true, false));
    json.Objects("files", files);
}
