// SPDX-License-Identifier: MIT
// Files that are being written and are not finished yet: their paths are kept where a signal handler
// can reach them, so that a process ended by a signal (an interruption, or a bus error the mappings do
// not recover from, see mapped_region.h) removes them before it goes. Registering and removing are
// async-signal-safe on the handler's side.
#pragma once

#include <string>

// Registers the path of an unfinished file; returns its slot, or -1 when the table is full (the file
// is then only removed on the ordinary paths).
int RegisterUnfinishedFile(const std::string& strPath);
void UnregisterUnfinishedFile(int nSlot);
// Removes every registered file. Safe to call from a signal handler (and from the thread Windows runs
// a console control handler on).
void RemoveUnfinishedFiles();
// Calls pfnVisit with the path of every registered file; safe to call from a signal handler.
void ForEachUnfinishedFile(void (*pfnVisit)(const char* szPath));
