// SPDX-License-Identifier: MIT
#include "output_names.h"

#include "entry_name_rules.h"

std::vector<std::string> COutputNames::Resolve(const std::vector<std::string>& parts) {
    if (m_eRules == ENameRules::Posix)
        return parts;
    std::vector<std::string> resolved;
    std::string strKey;
    for (const std::string& strPart : parts) {
        // The key is the folded path so far, so parts match only within one folder; try_emplace
        // keeps the spelling first asked.
        strKey += FoldedName(strPart, m_eRules) + '/';
        resolved.push_back(m_written.try_emplace(strKey, strPart).first->second);
    }
    return resolved;
}
