// SPDX-License-Identifier: MIT
#include "clean_command.h"

#include "quelm_project.h"

bool CCleanCommand::PrepareRun(CQuelmProject& project, CCliReporter& /*reporter*/) {
    // Clean writes back into the carrier itself, so the target is the source path.
    project.m_bClean = 1;
    project.m_strTargetPath = project.m_strSourcePath;
    return true;
}
