// The texts a run shows when it fails, and the helpers that show them with the error icon.
#pragma once

#include <string>

inline constexpr char g_szNoPayloadText[] = "This file don't contain quelmed files!";
inline constexpr char g_szWrongPasswordText[] = "Incorrect password, further action is stopped!";
// string-table text 102, five leading blanks included
inline constexpr char g_szTempFileText[] = "     Can't create temporary file for compressing, please insure there is "
                                           "enough space in your temp directory";
inline constexpr char g_szReadErrorText[] = "Error occured during reading the source image";

void ShowRunError(const std::string& strText);
// "Can't write to file %s\n" with the path: the file could not be created.
void ShowCannotCreate(const std::string& strPath);
// The same text followed by the system's reason: a write or close failed after the file was made.
void ShowWriteFailure(const std::string& strPath, int nError);
// The source could not be read as its payload says: the reading text, the file and the reason.
void ShowReadFailure(const std::string& strPath, const std::string& strReason);
