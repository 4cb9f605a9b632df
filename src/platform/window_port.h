// SPDX-License-Identifier: MIT
// Posting progress messages to a window, and PumpMessages, which lets the window handle what was
// posted before a long run goes on. The wizard posts Qt events and processes them; tests record.
#pragma once

#include <cstdint>
#include <functional>

constexpr unsigned WM_USER = 0x0400;
constexpr unsigned WM_EXTRACT_BEGIN = WM_USER + 2034; // 3058
constexpr unsigned WM_EXTRACT_FILE = WM_USER + 2035;  // 3059
constexpr unsigned WM_UNZIP_FILE = WM_USER + 2036;    // 3060
// The share of the run's bytes done: wParam of lParam (ten-thousandths), between the file messages.
constexpr unsigned WM_EXTRACT_BYTES = WM_USER + 2037; // 3061

class CWindowPort {
public:
    virtual ~CWindowPort() = default;
    // Queues the message for the window; it is handled when messages are pumped.
    virtual void PostMessage(unsigned nMessage, intptr_t wParam, intptr_t lParam) = 0;
};

using MessagePump = std::function<void()>;

// Dispatches every message waiting for the calling thread, then returns; never waits for one.
void PumpMessages();

// Installs the pump and returns the one it replaces; an empty pump does nothing.
MessagePump SetMessagePump(MessagePump pump);

// Installs a pump for as long as the guard lives, then puts the previous one back.
class CMessagePumpGuard {
public:
    explicit CMessagePumpGuard(MessagePump pump) : m_previous(SetMessagePump(std::move(pump))) {}
    ~CMessagePumpGuard() { SetMessagePump(std::move(m_previous)); }
    CMessagePumpGuard(const CMessagePumpGuard&) = delete;
    CMessagePumpGuard& operator=(const CMessagePumpGuard&) = delete;

private:
    MessagePump m_previous;
};
