// SPDX-License-Identifier: MIT
// The folder chooser of the extract page's Browse button.
#pragma once

#include <string>

class QWidget;

class CFolderBrowser {
public:
    CFolderBrowser();

    // The prompt shown as the chooser's title (at most 259 characters are kept).
    void SetTitle(const std::string& strTitle);
    // 0 when the person cancelled; 1 when no path was obtained (no buffer given, or the choice is no
    // folder of the file system); 2 when *pPath holds the chosen folder.
    int Browse(QWidget* pOwner, std::string* pPath);

    const std::string& Title() const { return m_strTitle; }

private:
    unsigned m_nFlags;
    std::string m_strDisplayName;
    std::string m_strTitle;
};
