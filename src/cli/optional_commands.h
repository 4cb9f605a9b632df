// SPDX-License-Identifier: MIT
// The commands of the parts a build may leave out: scan, where the build reads evidence. The source
// that defines them is chosen by the build (evidence_support.cpp, or no_evidence_support.cpp).
#pragma once

#include <memory>
#include <vector>

class CCliCommand;

// Appends the optional commands built in.
void AddOptionalCommands(std::vector<std::unique_ptr<CCliCommand>>& commands);
