// SPDX-License-Identifier: MIT
#include "temporary_archive.h"

#include "output_file.h"
#include "quelm_project.h"

#include <cstdio>
#include <ctime>

CTemporaryArchive::CTemporaryArchive() : m_output(CRunOptions{}) {}

bool CTemporaryArchive::Create(const std::string& strFolder) {
    m_strPath = CQuelmProject::MakeTempName(strFolder) + ".zip";
    return m_output.File().CreateNameless(strFolder, m_strPath);
}

bool CTemporaryArchive::OpenForReading(CRawFile& reader) {
    return m_output.File().ReleaseForReading(reader);
}

// The number counts seconds since midnight before the month's first day: day 2 at 10:05:07 gives
// 172800 + 36000 + 300 + 7 = 209107. With no local time it is 0 - 3600 - 60 - 1 = -3661.
std::string CQuelmProject::MakeTempName(const std::string& strTempFolder, const std::tm* pLocalTime) {
    long nDay = 0, nHour = -1, nMinute = -1, nSecond = -1;
    if (pLocalTime != nullptr) {
        nDay = pLocalTime->tm_mday;
        nHour = pLocalTime->tm_hour;
        nMinute = pLocalTime->tm_min;
        nSecond = pLocalTime->tm_sec;
    }
    char szNumber[32];
    std::snprintf(szNumber, sizeof szNumber, "%ld", nDay * 86400 + nHour * 3600 + nMinute * 60 + nSecond);
    std::string strName = strTempFolder;
    // A separator is added only when missing, so an empty folder yields "/209107".
    if (strName.empty() || strName.back() != '/')
        strName += '/';
    return strName + szNumber;
}

std::string CQuelmProject::MakeTempName(const std::string& strTempFolder) {
    std::time_t now = std::time(nullptr);
    // A failed clock read passes nullptr, as does a null result from localtime.
    const std::tm* pLocal = now == static_cast<std::time_t>(-1) ? nullptr : std::localtime(&now);
    return MakeTempName(strTempFolder, pLocal);
}
