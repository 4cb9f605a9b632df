// SPDX-License-Identifier: MIT
// A build that reads no evidence: no scan command, and every argument is a path.
#include "carrier_item.h"
#include "cli_command.h"
#include "optional_commands.h"

void AddOptionalCommands(std::vector<std::unique_ptr<CCliCommand>>& /*commands*/) {}

bool IsCarrierItem(const std::string& /*strArg*/) {
    return false;
}

std::unique_ptr<CCarrierItem> OpenCarrierItem(const std::string& /*strArg*/, CRunError& error) {
    error = {};
    return nullptr;
}
