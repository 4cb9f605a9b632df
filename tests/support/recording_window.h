// SPDX-License-Identifier: MIT
// A window that records what a run posts to it, and a pump that records when messages are pumped,
// in one shared event log, so tests can assert the order of posts, pumps and file writes.
#pragma once

#include "window_port.h"

#include <cstdint>
#include <string>
#include <vector>

struct SWindowEvent {
    enum EKind { Post, Pump, Note } eKind;
    unsigned nMessage = 0;
    intptr_t wParam = 0;
    intptr_t lParam = 0;
    std::string strNote; // what a test wrote into the log itself (Note)

    bool operator==(const SWindowEvent&) const = default;
};

class CRecordingWindow : public CWindowPort {
public:
    // Installs a pump that logs into this window's log; the previous pump comes back on destruction.
    CRecordingWindow();
    ~CRecordingWindow() override;
    CRecordingWindow(const CRecordingWindow&) = delete;
    CRecordingWindow& operator=(const CRecordingWindow&) = delete;

    void PostMessage(unsigned nMessage, intptr_t wParam, intptr_t lParam) override;
    void AddNote(std::string strNote) { m_events.push_back({SWindowEvent::Note, 0, 0, 0, std::move(strNote)}); }

    const std::vector<SWindowEvent>& Events() const { return m_events; }
    std::vector<SWindowEvent> Posts() const;
    // Called after each pump, e.g. to look at the target folder at that moment.
    void SetOnPump(std::function<void()> onPump) { m_onPump = std::move(onPump); }

private:
    std::vector<SWindowEvent> m_events;
    std::function<void()> m_onPump;
    CMessagePumpGuard m_pump;
};
