// SPDX-License-Identifier: MIT
// The program's string table: texts looked up by number.
#pragma once

#include <string>

// The text of string nId; empty when there is none of that number.
std::string LoadResString(int nId);
