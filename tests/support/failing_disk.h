// SPDX-License-Identifier: MIT
// A failing disk for as long as the object lives: every output file written meanwhile takes a number
// of bytes and then fails with the chosen error, and Sync or Close fail when asked for.
#pragma once

#include "output_file.h"

class CFailingDisk {
public:
    explicit CFailingDisk(const COutputFaultPlan& plan) : m_plan(plan), m_pPrevious(SetOutputFaultPlan(&m_plan)) {}
    // Each file takes nBytesPerFile bytes, then writes fail with nWriteError.
    CFailingDisk(int64_t nBytesPerFile, int nWriteError) : CFailingDisk(COutputFaultPlan{nBytesPerFile, nWriteError}) {}
    ~CFailingDisk() { SetOutputFaultPlan(m_pPrevious); }
    CFailingDisk(const CFailingDisk&) = delete;
    CFailingDisk& operator=(const CFailingDisk&) = delete;

private:
    COutputFaultPlan m_plan;
    const COutputFaultPlan* m_pPrevious;
};
