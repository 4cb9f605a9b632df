// SPDX-License-Identifier: MIT
// Installs a message box sink that records every message instead of showing it; restores the
// previous sink when it goes away.
#pragma once

#include "message_box.h"

#include <string>
#include <vector>

struct SRecordedMessage {
    std::string strText;
    EMessageIcon eIcon;
    EMessageButtons eButtons;
};

class CRecordingMessageBox {
public:
    explicit CRecordingMessageBox(int nAnswer = IDOK);
    ~CRecordingMessageBox();
    CRecordingMessageBox(const CRecordingMessageBox&) = delete;
    CRecordingMessageBox& operator=(const CRecordingMessageBox&) = delete;

    const std::vector<SRecordedMessage>& Messages() const { return m_messages; }
    std::vector<std::string> Texts() const;
    void Clear() { m_messages.clear(); }
    void SetAnswer(int nAnswer) { m_nAnswer = nAnswer; }

private:
    std::vector<SRecordedMessage> m_messages;
    int m_nAnswer;
    CMessageBoxSinkGuard m_sink;
};
