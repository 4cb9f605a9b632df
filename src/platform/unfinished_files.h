// SPDX-License-Identifier: MIT
// Files that are being written and are not finished yet: their paths are kept where a signal handler
// can reach them, so that a process ended by a signal removes them before it goes. Registering and
// removing are async-signal-safe on the handler's side.
#pragma once

#include <string>

// Registers the path of an unfinished file; returns its slot, or -1 when the table is full (the file
// is then only removed on the ordinary paths).
int RegisterUnfinishedFile(const std::string& strPath);
void UnregisterUnfinishedFile(int nSlot);
// Removes every registered file. Safe to call from a signal handler.
void RemoveUnfinishedFiles();

// Carriers are read through mappings: when one is cut short by another program while it is read,
// touching its missing pages raises SIGBUS. This handler writes szMessage to standard error, removes
// the unfinished files and lets the signal end the process as before. szMessage must outlive the process.
void RemoveUnfinishedFilesOnBusError(const char* szMessage);
