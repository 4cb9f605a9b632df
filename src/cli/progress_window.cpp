// SPDX-License-Identifier: MIT
#include "progress_window.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

CProgressWindow::CProgressWindow(std::ostream& err, bool bTerminal)
    : m_err(err), m_bTerminal(bTerminal), m_pump([this] { Dispatch(); }) {}

CProgressWindow::~CProgressWindow() {
    Finish();
}

void CProgressWindow::PostMessage(unsigned nMessage, intptr_t wParam, intptr_t lParam) {
    m_queue.push_back({nMessage, wParam, lParam});
}

void CProgressWindow::Dispatch() {
    while (!m_queue.empty()) {
        SMessage message = m_queue.front();
        m_queue.pop_front();
        Show(message);
    }
}

std::string CProgressWindow::StatusText(unsigned nMessage, intptr_t wParam, intptr_t lParam) {
    char szText[96];
    switch (nMessage) {
    case WM_EXTRACT_BEGIN:
        return "UnQuelming Starting";
    case WM_EXTRACT_FILE:
        std::snprintf(szText, sizeof szText, "UnQuelming %d file of %d files", static_cast<int>(wParam),
                      static_cast<int>(lParam));
        return szText;
    case WM_UNZIP_FILE:
        std::snprintf(szText, sizeof szText, "UnCompressing %d file of %d files", static_cast<int>(wParam),
                      static_cast<int>(lParam));
        return szText;
    default:
        return {};
    }
}

int CProgressWindow::BarPosition(unsigned nMessage, intptr_t wParam, intptr_t lParam) {
    // a count of 0 leaves the bar where that half starts
    auto nIndex = static_cast<uint64_t>(wParam);
    auto nCount = static_cast<uint64_t>(lParam);
    switch (nMessage) {
    case WM_EXTRACT_FILE:
        return nCount ? static_cast<int>(nIndex * 100 / nCount) : 0;
    case WM_UNZIP_FILE:
        return nCount ? static_cast<int>(50 + nIndex * 50 / nCount) : 50;
    case WM_EXTRACT_BYTES:
        return nCount ? static_cast<int>(nIndex * 100 / nCount) : 0;
    default:
        return 0;
    }
}

void CProgressWindow::Show(const SMessage& message) {
    if (message.nMessage == WM_EXTRACT_BEGIN)
        m_bBarFollowsBytes = false;
    if (message.nMessage == WM_EXTRACT_BYTES) {
        // moves the bar under the last text; plain lines are only written for texts
        m_bBarFollowsBytes = true;
        m_nPosition = BarPosition(message.nMessage, message.wParam, message.lParam);
        if (m_bTerminal && !m_strStatus.empty() && m_nPosition != m_nDrawnPosition)
            DrawBar();
        return;
    }
    std::string strText = StatusText(message.nMessage, message.wParam, message.lParam);
    if (strText.empty())
        return;
    m_strStatus = strText;
    if (!m_bTerminal) {
        m_err << strText << "\n";
        return;
    }
    if (!m_bBarFollowsBytes)
        m_nPosition = BarPosition(message.nMessage, message.wParam, message.lParam);
    DrawBar();
}

void CProgressWindow::DrawBar() {
    const int nPosition = std::clamp(m_nPosition, 0, 100);
    constexpr int nWidth = 30;
    int nFilled = nPosition * nWidth / 100;
    // \r returns to the start of the line and \x1b[K clears what a longer text left behind
    m_err << "\r[" << std::string(static_cast<size_t>(nFilled), '#')
          << std::string(static_cast<size_t>(nWidth - nFilled), ' ') << "] "
          << (nPosition < 10    ? "  "
              : nPosition < 100 ? " "
                                : "")
          << nPosition << "% " << m_strStatus << "\x1b[K" << std::flush;
    m_nDrawnPosition = m_nPosition;
    m_bBarShown = true;
}

void CProgressWindow::Finish() {
    if (m_bBarShown) {
        m_err << "\n" << std::flush;
        m_bBarShown = false;
    }
}
