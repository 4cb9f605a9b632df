// SPDX-License-Identifier: MIT
// Running the shell's "open" on a file or a web address (help file, help pages, hyperlinks), and asking
// whether the desktop has a program for a type of file.
#pragma once

#include <functional>
#include <string>

using ShellOpenSink = std::function<bool(const std::string& strTarget)>;
using ShellHandlerQuery = std::function<bool(const std::string& strMimeType)>;

// Opens the target with the desktop's handler; false when nothing could open it.
bool ShellOpen(const std::string& strTarget);
// True when the desktop has a program registered for files of the MIME type.
bool ShellHasHandler(const std::string& strMimeType);

// Installs the sink and returns the one it replaces; without a sink the system opens the target where it
// has a shell to do so (Windows: SystemShellOpen), else nothing is opened.
ShellOpenSink SetShellOpenSink(ShellOpenSink sink);
// Installs the query and returns the one it replaces; without a query no type has a handler.
ShellHandlerQuery SetShellHandlerQuery(ShellHandlerQuery query);

// True where the system itself opens files and web addresses (Windows: SystemShellOpen), so that a front
// end needs no sink of its own for them.
bool HasSystemShell();

// The system's own "open" of a file or web address, as the shell does it (ShellExecuteW on Windows); false
// where the system has none or it fails.
bool SystemShellOpen(const std::string& strTarget);
