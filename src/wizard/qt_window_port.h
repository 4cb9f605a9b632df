// SPDX-License-Identifier: MIT
// The window port over Qt: a posted message becomes a Qt event numbered as the message, queued for
// the receiving widget and handled when the run pumps messages.
#pragma once

#include "window_port.h"

#include <QEvent>
#include <QPointer>

class QObject;

class CPortMessageEvent : public QEvent {
public:
    CPortMessageEvent(unsigned nMessage, intptr_t wParam, intptr_t lParam)
        : QEvent(static_cast<QEvent::Type>(nMessage)), m_wParam(wParam), m_lParam(lParam) {}

    intptr_t WParam() const { return m_wParam; }
    intptr_t LParam() const { return m_lParam; }

private:
    intptr_t m_wParam;
    intptr_t m_lParam;
};

class CQtWindowPort : public CWindowPort {
public:
    explicit CQtWindowPort(QObject* pReceiver) : m_pReceiver(pReceiver) {}
    // Messages for a receiver that is gone are dropped.
    void PostMessage(unsigned nMessage, intptr_t wParam, intptr_t lParam) override;

private:
    QPointer<QObject> m_pReceiver;
};

// Installs what stands behind the ports in the wizard: message boxes as dialogs titled with the
// program's name, the message pump as Qt's event processing, and "open" through the desktop.
void InstallWizardPorts();
