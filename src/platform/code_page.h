// SPDX-License-Identifier: MIT
// The machine's ANSI code page: the 8-bit character set in which payload texts, passwords handed to
// a provider and the string table are kept, and conversions between it and UTF-8.
#pragma once

#include <string>

// The machine's ANSI code page: on Windows GetACP(); elsewhere the Windows code page for the user's
// language, read from LC_ALL, LC_CTYPE or LANG (the first one that is set and not empty), 1252 when none
// names a language with another code page.
int AnsiCodePage();

// The code page for a locale name such as "ja_JP.UTF-8", "ru" or "C".
int CodePageForLocale(const std::string& strLocale);

// The iconv name of a Windows code page ("CP1252", "CP932", ...).
std::string IconvNameOfCodePage(int nCodePage);

// True when byte c starts a two-byte character in the given code page (932, 936, 949, 950).
bool IsDbcsLeadByte(unsigned char c, int nCodePage);

// Index of the last '\\' or '/' in text, walking characters rather than bytes so that the second
// byte of a double-byte character is never taken for a separator; std::string::npos when none.
std::string::size_type FindLastSeparator(const std::string& strText, int nCodePage);

// The part after the last separator (the whole text when it has none).
std::string LastPathPart(const std::string& strText, int nCodePage);

// ANSI bytes to UTF-8. A byte the code page does not define stands for the character of its own number.
std::string AnsiToUtf8(const std::string& strAnsi, int nCodePage);

// UTF-8 to ANSI bytes. A character the code page lacks becomes '?', as on Windows.
std::string Utf8ToAnsi(const std::string& strUtf8, int nCodePage);

// UTF-8 to UTF-16LE bytes, as Windows keeps account passwords and SIDs; a byte that is no UTF-8 becomes U+FFFD.
std::string Utf8ToUtf16Le(const std::string& strUtf8);

// Compares two ANSI texts without regard to letter case (ASCII letters; the trailer signature and
// the other texts compared this way are ASCII).
bool EqualsNoCase(const std::string& a, const std::string& b);
