// SPDX-License-Identifier: MIT
// Paths in the tests are UTF-8 strings on every system, as the platform takes them. std::filesystem
// reads a narrow string in another code page on Windows, so a name outside ASCII goes through these.
#pragma once

#include <filesystem>
#include <string>

// The path of a UTF-8 string.
std::filesystem::path PathOf(const std::string& strUtf8);

// A path as a UTF-8 string, with '/' between its parts.
std::string Utf8Of(const std::filesystem::path& path);
