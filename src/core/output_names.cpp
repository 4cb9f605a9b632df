// SPDX-License-Identifier: MIT
#include "output_names.h"

#include "entry_name_rules.h"
#include "quelm_project.h"

ESkipReason COutputNames::Fault(const std::vector<std::string>& parts) const {
    return NamePartsFault(parts, m_eRules);
}

std::vector<std::string> COutputNames::Resolve(const std::vector<std::string>& parts) {
    if (m_eRules == ENameRules::Posix)
        return parts;
    std::vector<std::string> resolved;
    std::string strKey;
    for (const std::string& strPart : parts) {
        strKey += FoldedName(strPart, m_eRules) + '/';
        resolved.push_back(m_written.try_emplace(strKey, strPart).first->second);
    }
    return resolved;
}

bool COutputNames::AliasesOtherFile(const std::string& strFolderPath, const std::string& strName) const {
    return m_eRules == ENameRules::Windows && NameAliasesOtherFile(strFolderPath, strName);
}
