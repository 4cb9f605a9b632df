// SPDX-License-Identifier: MIT
#include "shell_open.h"

bool HasSystemShell() {
    return false;
}

// a desktop's handlers are reached through the front end's sink (Qt's desktop services) only
bool SystemShellOpen(const std::string& /*strTarget*/) {
    return false;
}
