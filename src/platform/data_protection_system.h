// SPDX-License-Identifier: MIT
// What each system's side of the data-protection binding (data_protection_service_posix.cpp and
// data_protection_service_win32.cpp) gives the part that is the same everywhere. Internal to src/platform.
#pragma once

#include <string>
#include <string_view>

// Gives a block of QuelmLocalAlloc's back to the system.
void FreeLocalBlock(void* pBlock);

// The UTF-16 text in the ANSI code page.
std::string AnsiOfWide(std::u16string_view wide);
