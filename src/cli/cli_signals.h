// SPDX-License-Identifier: MIT
// SIGINT, SIGTERM and SIGHUP in unquelm-cli: the unfinished outputs are removed and the process ends
// with 128 plus the signal's number (130, 143, 129). The temporary archive has no name on disk, so
// nothing else is left.
#pragma once

void InstallInterruptHandlers();
