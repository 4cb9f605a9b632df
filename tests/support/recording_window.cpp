// SPDX-License-Identifier: MIT
#include "recording_window.h"

CRecordingWindow::CRecordingWindow()
    : m_pump([this] {
          m_events.push_back({SWindowEvent::Pump, 0, 0, 0, {}});
          if (m_onPump)
              m_onPump();
      }) {}

CRecordingWindow::~CRecordingWindow() = default;

void CRecordingWindow::PostMessage(unsigned nMessage, intptr_t wParam, intptr_t lParam) {
    m_events.push_back({SWindowEvent::Post, nMessage, wParam, lParam, {}});
}

std::vector<SWindowEvent> CRecordingWindow::Posts() const {
    std::vector<SWindowEvent> posts;
    for (const auto& event : m_events)
        if (event.eKind == SWindowEvent::Post)
            posts.push_back(event);
    return posts;
}
