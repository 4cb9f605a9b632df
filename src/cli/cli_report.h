// SPDX-License-Identifier: MIT
// How unquelm-cli tells about failures: one line "unquelm-cli: PATH: reason" on stderr per failure,
// with names from carriers escaped so that they cannot drive the terminal, and an exit code per kind.
#pragma once

#include "message_box.h"
#include "run_error.h"

#include <functional>
#include <iosfwd>
#include <string>

// The text with control characters (C0, DEL, and C1 in UTF-8) and bytes that are no UTF-8 written as
// \xNN, so that a name cannot drive the terminal.
std::string EscapeControls(const std::string& strText);

// True when stderr is a terminal that understands escape codes (TERM set and not "dumb"): only then
// is progress redrawn in place.
bool ErrorStreamTakesEscapes();

// The exit code for a kind of failure.
int ExitCodeOf(ERunError eKind);

// "PATH: reason" (or the reason alone), escaped.
std::string ErrorLine(const CRunError& error);

// Shows the core's failures and messages on err for as long as it lives, and keeps the first failure
// for the exit code.
class CCliReporter {
public:
    explicit CCliReporter(std::ostream& err);
    ~CCliReporter();
    CCliReporter(const CCliReporter&) = delete;
    CCliReporter& operator=(const CCliReporter&) = delete;

    // Called before a line is printed (a progress bar ends its line first).
    void SetBeforeLine(std::function<void()> beforeLine) { m_beforeLine = std::move(beforeLine); }
    // Names the file at strPath as strShown in every failure from now on: the carrier copied out of
    // an item inside evidence is named by the item.
    void ShowPathAs(std::string strPath, std::string strShown) {
        m_strHiddenPath = std::move(strPath);
        m_strShownPath = std::move(strShown);
    }
    // Shows a failure found by the command itself, as the core's are shown.
    void Report(const CRunError& error);
    // Prints "unquelm-cli: text" (already escaped where needed).
    void PrintLine(const std::string& strText);

    bool Failed() const { return static_cast<bool>(m_first); }
    const CRunError& FirstError() const { return m_first; }
    // The exit code of the first failure; g_nExitFailure when a run failed without telling why.
    int ExitCode() const;

private:
    std::ostream& m_err;
    std::function<void()> m_beforeLine;
    CRunError m_first;
    std::string m_strHiddenPath;
    std::string m_strShownPath;
    CRunErrorSinkGuard m_runErrors;
    CMessageBoxSinkGuard m_messageBox;
};
