// SPDX-License-Identifier: MIT
// The fixed texts a run shows when it fails or leaves files out.
#pragma once

#include "translate_noop.h"

inline constexpr char g_szNoPayloadText[] = UQ_TRANSLATE_NOOP("Messages", "This file don't contain quelmed files!");
inline constexpr char g_szWrongPasswordText[] =
    UQ_TRANSLATE_NOOP("Messages", "Incorrect password, further action is stopped!");
// string-table text 102, five leading blanks included
inline constexpr char g_szTempFileText[] =
    UQ_TRANSLATE_NOOP("Messages", "     Can't create temporary file for compressing, please insure there is "
                                  "enough space in your temp directory");
inline constexpr char g_szReadErrorText[] =
    UQ_TRANSLATE_NOOP("Messages", "Error occured during reading the source image");
// followed by the file's path, and for a failed write by the system's reason
inline constexpr char g_szCannotWriteText[] = UQ_TRANSLATE_NOOP("Messages", "Can't write to file ");
// Profile protection cannot be undone without the account's data-protection service or its keys; no
// password can help, so the wizard and the command-line tool say so instead of "Incorrect password".
inline constexpr char g_szProtectionUnavailableText[] =
    UQ_TRANSLATE_NOOP("Messages", "The hidden files are protected for a Windows account; they can only be opened "
                                  "on that account or with its keys.");
inline constexpr char g_szFilesDamagedText[] = UQ_TRANSLATE_NOOP(
    "Messages", "These hidden files are damaged: their written length differs from their stated size:");
// followed by one line per skipped file: its name and why
inline constexpr char g_szSkippedFilesText[] = UQ_TRANSLATE_NOOP("Messages", "These hidden files were not written:");
