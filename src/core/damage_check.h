// SPDX-License-Identifier: MIT
// The check a run makes once its extractor has returned: every file that was read to its end but
// written with another length than its payload states is named in one report.
#pragma once

#include <vector>

struct CRunFile;
struct CRunInputs;

class CDamageCheck {
public:
    explicit CDamageCheck(const CRunInputs& run) : m_run(run) {}

    // 1 when none of files is damaged; else 0 after reporting them all (ERunError::FilesDamaged).
    int Check(const std::vector<CRunFile>& files) const;

private:
    const CRunInputs& m_run;
};
