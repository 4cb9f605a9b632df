// SPDX-License-Identifier: MIT
// The Sleuth Kit keeps its last failure per thread as a text; a failing call is turned into the
// project's run-error value right where it fails.
#pragma once

#include "run_error.h"

#include <string>

// A failure of the evidence at strPath: "strWhat (the library's reason)", as a NotAnImage error (the
// evidence, or that part of it, cannot be read). The library's failure is cleared.
CRunError TskError(const std::string& strPath, const std::string& strWhat);
// Forgets the library's last failure, so that a later one is not mixed with it.
void ClearTskError();
