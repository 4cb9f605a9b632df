// SPDX-License-Identifier: MIT
#include "path_text.h"

#include "file_facts.h"

#include <QDir>

#include <filesystem>

QString PathToQString(const std::string& strPath) {
    return QDir::toNativeSeparators(QString::fromUtf8(strPath.data(), static_cast<qsizetype>(strPath.size())));
}

std::string QStringToPath(const QString& strText) {
    return QDir::fromNativeSeparators(strText).toUtf8().toStdString();
}

bool PathIsPresent(const std::string& strPath) {
    SFileFacts facts;
    int nError = 0;
    return !strPath.empty() && QueryFileFacts(strPath, true, facts, nError);
}

std::string PathFileName(const std::string& strPath) {
    // a char8_t path is UTF-8 on every system; a char one would be the ANSI code page on Windows
    const std::u8string strName =
        std::filesystem::path(std::u8string(strPath.begin(), strPath.end())).filename().u8string();
    return std::string(strName.begin(), strName.end());
}
