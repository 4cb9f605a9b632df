// SPDX-License-Identifier: MIT
// The wizard's file paths are UTF-8 on every system, as the platform takes them, with '/' between names;
// these turn them into the texts the widgets show, with the system's own separator, and back.
// QFile::encodeName would give Windows' ANSI code page instead, in which a name outside it is lost.
#pragma once

#include <QString>

#include <string>

QString PathToQString(const std::string& strPath);
std::string QStringToPath(const QString& strText);

// True when something exists at the path, a link followed to what it leads to.
bool PathIsPresent(const std::string& strPath);

// The last name of the path, after its last separator ('/', and on Windows '\' too).
std::string PathFileName(const std::string& strPath);
