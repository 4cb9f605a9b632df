// SPDX-License-Identifier: MIT
#include "scan_progress.h"

#include "cli_report.h"
#include "evidence_scan.h"
#include "progress_text.h"

#include <cstdio>
#include <ostream>

void CScanProgress::Begin(const std::string& strEvidence) {
    Clear();
    m_strEvidence = EscapeControls(strEvidence);
    m_bCarving = false;
}

void CScanProgress::Update(const SScanProgress& progress) {
    if (!m_bShow)
        return;
    const Clock::time_point now = Clock::now();
    if (progress.nToCarve >= 0 && !m_bCarving) {
        m_bCarving = true;
        m_carvingStarted = now;
    }
    // the end of the carving is always drawn, so the line never stops short of all
    const bool bCarvingDone = m_bCarving && progress.nToCarve > 0 && progress.nCarved >= progress.nToCarve;
    if (m_bDrawn && now - m_lastDrawn < std::chrono::milliseconds(100) && !bCarvingDone)
        return;
    m_lastDrawn = now;
    std::string strLine = m_strEvidence + ": " + ShortNumber(static_cast<double>(progress.nFiles)) + "files";
    if (m_bCarving && progress.nToCarve > 0) {
        constexpr double fMiB = 1024.0 * 1024.0;
        const double fSeconds = std::chrono::duration<double>(now - m_carvingStarted).count();
        const double fRate = fSeconds > 0 ? static_cast<double>(progress.nCarved) / fSeconds : 0;
        char sz[96];
        std::snprintf(sz, sizeof sz, ", carved %.0f of %.0f MiB (%.1f%%)", static_cast<double>(progress.nCarved) / fMiB,
                      static_cast<double>(progress.nToCarve) / fMiB,
                      100.0 * static_cast<double>(progress.nCarved) / static_cast<double>(progress.nToCarve));
        strLine += sz;
        if (fRate > 0) {
            std::snprintf(sz, sizeof sz, "  %.0f MiB/s", fRate / fMiB);
            strLine += sz;
            strLine += "  ETA " + DurationText(static_cast<double>(progress.nToCarve - progress.nCarved) / fRate);
        }
    }
    // \r returns to the start of the line and \x1b[K clears what a longer text left behind
    m_err << "\r\x1b[K" << strLine << std::flush;
    m_bDrawn = true;
}

void CScanProgress::Clear() {
    if (!m_bDrawn)
        return;
    m_err << "\r\x1b[K" << std::flush;
    m_bDrawn = false;
}
