// SPDX-License-Identifier: MIT
// The Open File and folder choosers, with "next answer" hooks: a test queues the answer a person
// would give, and the chooser returns it without showing a dialog.
#pragma once

#include <optional>
#include <string>

class QWidget;

class CChooserSeam {
public:
    // The next chooser returns strPath (a path in the file system's encoding) without asking.
    static void SetNextAnswer(const std::string& strPath);
    // The next chooser reports that the person cancelled.
    static void SetNextCancel();
    // Forgets a queued answer.
    static void ClearNextAnswer();
    // True while an answer is queued.
    static bool HasNextAnswer();

    // The Open File dialog for one existing file. strFilter is in the "text|patterns|...||" form; the
    // first entry is preselected. No value when cancelled.
    static std::optional<std::string> GetOpenFileName(QWidget* pOwner, const std::string& strFilter);
    // The folder chooser with the prompt as its title. No value when cancelled.
    static std::optional<std::string> GetExistingDirectory(QWidget* pOwner, const std::string& strTitle);

    // The "text|patterns|...||" filter in Qt's form, one "text (patterns)" entry per pair. Patterns
    // match regardless of letter case, as they do where the filter comes from.
    static std::string ConvertFilter(const std::string& strFilter);
};
