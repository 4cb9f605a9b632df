// SPDX-License-Identifier: MIT
// The progress line of unquelm-cli scan on a terminal: the evidence, the files probed, and while
// carving the bytes searched of all, the rate and the time left. Redrawn in place at most ten times a
// second; cleared before any other line is printed.
#pragma once

#include <chrono>
#include <iosfwd>
#include <string>

struct SScanProgress;

class CScanProgress {
public:
    // bShow: stderr is a terminal that takes escapes; otherwise nothing is drawn.
    CScanProgress(std::ostream& err, bool bShow) : m_err(err), m_bShow(bShow) {}

    // Starts the line of another piece of evidence.
    void Begin(const std::string& strEvidence);
    void Update(const SScanProgress& progress);
    // Takes the line away, so that another line can be printed there.
    void Clear();

private:
    using Clock = std::chrono::steady_clock;

    std::ostream& m_err;
    bool m_bShow;
    bool m_bDrawn = false;
    std::string m_strEvidence;
    Clock::time_point m_lastDrawn;
    Clock::time_point m_carvingStarted;
    bool m_bCarving = false;
};
