// Running the shell's "open" on a file or a web address (help file, support page, hyperlinks).
#pragma once

#include <functional>
#include <string>

using ShellOpenSink = std::function<bool(const std::string& strTarget)>;

// Opens the target with the desktop's handler; false when nothing could open it.
bool ShellOpen(const std::string& strTarget);

// Installs the sink and returns the one it replaces; without a sink nothing is opened.
ShellOpenSink SetShellOpenSink(ShellOpenSink sink);
