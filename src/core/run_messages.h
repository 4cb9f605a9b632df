// The fixed texts a run shows when it fails.
#pragma once

inline constexpr char g_szNoPayloadText[] = "This file don't contain quelmed files!";
inline constexpr char g_szWrongPasswordText[] = "Incorrect password, further action is stopped!";
// string-table text 102, five leading blanks included
inline constexpr char g_szTempFileText[] = "     Can't create temporary file for compressing, please insure there is "
                                           "enough space in your temp directory";
inline constexpr char g_szReadErrorText[] = "Error occured during reading the source image";
// followed by the file's path, and for a failed write by the system's reason
inline constexpr char g_szCannotWriteText[] = "Can't write to file ";
// Profile protection cannot be undone without the account's data-protection service or its keys; no
// password can help, so the wizard and the command-line tool say so instead of "Incorrect password".
inline constexpr char g_szProtectionUnavailableText[] =
    "The hidden files are protected for a Windows account; they can only be opened on that account or with "
    "its keys.";
inline constexpr char g_szFilesDamagedText[] =
    "These hidden files are damaged: their written length differs from their stated size:";
