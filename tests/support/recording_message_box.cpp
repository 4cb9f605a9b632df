// SPDX-License-Identifier: MIT
#include "recording_message_box.h"

CRecordingMessageBox::CRecordingMessageBox(int nAnswer)
    : m_nAnswer(nAnswer), m_sink([this](const std::string& strText, EMessageIcon eIcon, EMessageButtons eButtons) {
          m_messages.push_back({strText, eIcon, eButtons});
          return m_nAnswer;
      }) {}

CRecordingMessageBox::~CRecordingMessageBox() = default;

std::vector<std::string> CRecordingMessageBox::Texts() const {
    std::vector<std::string> texts;
    for (const auto& message : m_messages)
        texts.push_back(message.strText);
    return texts;
}
