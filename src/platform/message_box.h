// SPDX-License-Identifier: MIT
// The message box port: the core reports a failure through QuelmMessageBox; the wizard shows a
// dialog, the command-line tool prints to stderr, tests record. Texts are ASCII or UTF-8 (the fixed
// texts are ASCII; paths in them are in the file system's encoding).
#pragma once

#include <functional>
#include <string>

enum class EMessageIcon { None, Error, Warning, Information, Question };
enum class EMessageButtons { Ok, OkCancel, YesNo };

// The answer: IDOK 1, IDCANCEL 2, IDYES 6, IDNO 7, as the framework numbers them.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

using MessageBoxSink = std::function<int(const std::string& strText, EMessageIcon eIcon, EMessageButtons eButtons)>;

int QuelmMessageBox(const std::string& strText, EMessageIcon eIcon = EMessageIcon::Error,
                    EMessageButtons eButtons = EMessageButtons::Ok);

// Installs the sink and returns the one it replaces. An empty sink restores the default, which
// writes the text to stderr and answers IDOK.
MessageBoxSink SetMessageBoxSink(MessageBoxSink sink);

// Installs a sink for as long as the guard lives, then puts the previous one back.
class CMessageBoxSinkGuard {
public:
    explicit CMessageBoxSinkGuard(MessageBoxSink sink) : m_previous(SetMessageBoxSink(std::move(sink))) {}
    ~CMessageBoxSinkGuard() { SetMessageBoxSink(std::move(m_previous)); }
    CMessageBoxSinkGuard(const CMessageBoxSinkGuard&) = delete;
    CMessageBoxSinkGuard& operator=(const CMessageBoxSinkGuard&) = delete;

private:
    MessageBoxSink m_previous;
};
