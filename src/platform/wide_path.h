// SPDX-License-Identifier: MIT
// Paths as Windows' wide calls take them. The platform's paths are UTF-8 on every system; every OS call
// on Windows gets UTF-16, and an absolute path in the long form (\\?\C:\..., \\?\UNC\server\share\...),
// so that no length limit of 260 and no renaming of names (trailing dots, device names) applies below
// the folder the user chose. Internal to src/platform, Windows only.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// UTF-8 to UTF-16; a byte that is no UTF-8 becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view strUtf8);
// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view strWide);

// The path the user gave, made absolute against the current folder and in the long form. Both '/' and
// '\' separate. Under Wine, a path that starts with a single '/' is a Unix path and is taken on the drive
// Z:, which Wine maps onto the Unix root, so that the Unix paths scripts and tests pass work whatever the
// current drive is. A path already in the long or device form (\\?\, \\.\) is kept as it is.
std::wstring WidePath(const std::string& strPath);

// The same full path in the form programs take on their command line and the shell understands: without
// the long form's prefix (\\?\C:\... is C:\..., \\?\UNC\server\... is \\server\...). ShellExecuteW and the
// programs it starts do not understand the long form.
std::wstring ShellPath(const std::string& strPath);

// The path of the name strName directly inside the folder wstrFolder (a path in the long form).
std::wstring WideChildPath(const std::wstring& wstrFolder, const std::string& strName);

// The path an open file or folder has now, in the long form; empty when the system does not say.
std::wstring FinalPathOf(HANDLE hFile);
