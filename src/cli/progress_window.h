// SPDX-License-Identifier: MIT
// The window that receives a run's progress in unquelm-cli: messages wait in a queue until they are
// pumped, then show as the extract page would show them, as plain lines or, on a terminal, as a bar
// that follows the run's bytes once the run reports them.
#pragma once

#include "window_port.h"

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <string>

class CProgressWindow : public CWindowPort {
public:
    // Installs the message pump for as long as the window lives.
    CProgressWindow(std::ostream& err, bool bTerminal);
    ~CProgressWindow() override;
    CProgressWindow(const CProgressWindow&) = delete;
    CProgressWindow& operator=(const CProgressWindow&) = delete;

    void PostMessage(unsigned nMessage, intptr_t wParam, intptr_t lParam) override;
    // Ends a bar's line, so that what follows starts on a line of its own.
    void Finish();

    // The status text and the bar position (0 to 100) for a progress message.
    static std::string StatusText(unsigned nMessage, intptr_t wParam, intptr_t lParam);
    static int BarPosition(unsigned nMessage, intptr_t wParam, intptr_t lParam);

private:
    struct SMessage {
        unsigned nMessage;
        intptr_t wParam;
        intptr_t lParam;
    };
    void Dispatch();
    void Show(const SMessage& message);
    void DrawBar();

    std::ostream& m_err;
    bool m_bTerminal;
    bool m_bBarShown = false;
    bool m_bBarFollowsBytes = false;
    int m_nPosition = 0;
    int m_nDrawnPosition = -1;
    std::string m_strStatus;
    std::deque<SMessage> m_queue;
    CMessagePumpGuard m_pump;
};
