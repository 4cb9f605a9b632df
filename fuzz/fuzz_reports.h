// SPDX-License-Identifier: MIT
// Failure reports of the code under test during fuzzing: no message box is shown (each is answered OK
// at once), and the kind of the last run error is kept so that a target can tell why a run stopped.
#pragma once

#include "run_error.h"

// Installs the silent message box and the recording run-error sink the first time it is called.
void SilenceReports();
// The kind of the last run error since ForgetRunErrors; ERunError::None when none was reported.
ERunError LastRunError();
void ForgetRunErrors();
